/*
 * Keeps the figures for the current range, for the period of equal length just before it, and for
 * each group's messages per day. Start records the range and sends the previous-period query and
 * the first page of the daily query to the CLogicMgr facade. SetCurrent supplies the table's own
 * rows. The answers come back through the facade's signals, and any whose dates don't match the
 * stored ranges are dropped, so a late answer for an older range changes nothing.
 * sgnFiguresChanged and sgnTrendsChanged tell the view when to redraw.
 */
#include "activeoverview.h"

#include "server/logicmgr.h"

CActiveOverview::CActiveOverview(QObject* parent) : QObject(parent)
{
    CLogicMgr* facade = CLogicMgr::Instance();
    connect(facade, &CLogicMgr::sgnKboActiveOverviewSumQueryed, this, &CActiveOverview::OnSumAnswered);
    connect(facade, &CLogicMgr::sgnKboActiveOverviewDaysQueryed, this, &CActiveOverview::OnDaysAnswered);
    connect(facade, &CLogicMgr::sgnKboActiveOverviewFailed, this, &CActiveOverview::OnFailed);
}

CActiveOverview::Figures CActiveOverview::Sum(const QList<CActiveRoomSum>& rows)
{
    Figures sum;
    for (const CActiveRoomSum& row : rows) {
        sum.messages += row.iMsgCount;
        sum.speakers += row.iTalkerCount;
        sum.netJoins += row.iJoinCount - row.iLeaveCount;
        sum.members += row.iMemberNumber;
        // Members are summed for every row, but only groups reporting more than one member count
        // toward groupsCounted.
        if (row.iMemberNumber > 1)
            ++sum.groupsCounted;
    }
    return sum;
}

bool CActiveOverview::MembersComparable(const Figures& current, const Figures& previous)
{
    return previous.groupsCounted == current.groupsCounted;
}

void CActiveOverview::PreviousRange(const QDate& begin, const QDate& end, QDate* prevBegin, QDate* prevEnd)
{
    // For example, 8 to 14 Jan gives days = 7, so the previous period is 1 to 7 Jan.
    const qint64 days = begin.daysTo(end) + 1;
    *prevEnd = begin.addDays(-1);
    *prevBegin = begin.addDays(-days);
}

void CActiveOverview::TrendRange(const QDate& begin, const QDate& end, const QDate& today, QDate* trendBegin,
                                 QDate* trendEnd)
{
    const bool range = begin.isValid() && end.isValid();
    *trendEnd = range ? end : today;
    *trendBegin = range && begin.daysTo(end) >= 6 ? begin : trendEnd->addDays(1 - kTrendDays);
}

void CActiveOverview::Start(const QDate& begin, const QDate& end, const QDate& today)
{
    m_begin = begin;
    m_end = end;
    m_today = today;
    // The previous figures are reset before any query goes out, so PreviousPending reports true at
    // once. m_current is kept until SetCurrent replaces it.
    m_hasPrevious = false;
    m_prevFailed = false;
    m_previous = Figures();
    m_prevBegin = m_prevEnd = QDate();
    CLogicMgr* facade = CLogicMgr::Instance();
    // All time has no previous period. m_prevBegin stays invalid, and later sum answers and
    // failures are then ignored.
    if (begin.isValid() && end.isValid()) {
        PreviousRange(begin, end, &m_prevBegin, &m_prevEnd);
        facade->GetKboActiveOverviewSum(m_prevBegin, m_prevEnd);
    }
    TrendRange(begin, end, today, &m_trendBegin, &m_trendEnd);
    m_days.clear();
    facade->GetKboActiveOverviewDays(m_trendBegin, m_trendEnd, 1, kDaysPageSize);
    emit sgnFiguresChanged();
}

void CActiveOverview::SetCurrent(const QList<CActiveRoomSum>& rows)
{
    m_current = Sum(rows);
    emit sgnFiguresChanged();
}

void CActiveOverview::OnSumAnswered(QDate dateStart, QDate dateEnd, QList<CActiveRoomSum> listDatas)
{
    if (dateStart != m_prevBegin || dateEnd != m_prevEnd || !m_prevBegin.isValid())
        return;
    m_previous = Sum(listDatas);
    m_hasPrevious = true;
    emit sgnFiguresChanged();
}

void CActiveOverview::OnFailed(QDate dateStart, QDate dateEnd)
{
    // A failure counts only for the previous-period query still unanswered. Matching on dates
    // keeps an old range's failure from marking the new one.
    if (dateStart == m_prevBegin && dateEnd == m_prevEnd && m_prevBegin.isValid() && !m_hasPrevious) {
        m_prevFailed = true;
        emit sgnFiguresChanged();
    }
    // A failed page of the trend leaves the last trend shown.
    if (dateStart == m_trendBegin && dateEnd == m_trendEnd)
        m_days.clear();
}

void CActiveOverview::OnDaysAnswered(QDate dateStart, QDate dateEnd, QList<CActiveDailySum> listDatas, int iCurPage,
                                     int iPageCount)
{
    if (dateStart != m_trendBegin || dateEnd != m_trendEnd)
        return;
    m_days.append(listDatas);
    // Pages are asked for one after another, and the trend is built only after the last page has
    // arrived.
    if (iCurPage < iPageCount) {
        CLogicMgr::Instance()->GetKboActiveOverviewDays(m_trendBegin, m_trendEnd, iCurPage + 1, kDaysPageSize);
        return;
    }
    // Each record lands at its offset from the trend's first day. With a trend from 29 Apr to 12
    // May, length is 14 and a record dated 1 May goes to index 2. Records outside the range are
    // skipped, and records for the same group and day add up.
    const int length = int(m_trendBegin.daysTo(m_trendEnd)) + 1;
    m_trends.clear();
    for (const CActiveDailySum& day : qAsConst(m_days)) {
        const qint64 at = m_trendBegin.daysTo(day.date);
        if (at < 0 || at >= length)
            continue;
        QList<int>& trend = m_trends[day.strRoomWxid];
        // A group gets a zero-filled list the first time it appears, so days without records read
        // 0.
        if (trend.isEmpty())
            trend = QVector<int>(length, 0).toList();
        trend[int(at)] += day.iMsgCount;
    }
    m_days.clear();
    emit sgnTrendsChanged();
}

QList<int> CActiveOverview::TotalTrend() const
{
    QList<int> total;
    // The total has the trend's length. Before any Start it stays empty, and the inner bound then
    // adds nothing.
    if (m_trendBegin.isValid())
        total = QVector<int>(int(m_trendBegin.daysTo(m_trendEnd)) + 1, 0).toList();
    for (const QList<int>& trend : m_trends) {
        for (int i = 0; i < trend.size() && i < total.size(); ++i)
            total[i] += trend.at(i);
    }
    return total;
}

bool CActiveOverview::RangeHoldsToday() const
{
    // All time always includes today.
    if (!m_begin.isValid() || !m_end.isValid())
        return true;
    return m_begin <= m_today && m_today <= m_end;
}
