#pragma once

#include "server/activedailysum.h"
#include "server/activeroomsum.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>

// The figures above the group table and the trend in its rows: the range's totals beside
// those of the period of equal length before it, and each group's messages per day. Both come
// from queries of their own through the facade; an answer for a range no longer shown is
// dropped.
class CActiveOverview : public QObject
{
    Q_OBJECT

public:
    struct Figures
    {
        qint64 messages = 0;
        qint64 speakers = 0;
        qint64 netJoins = 0; // joins less leaves
        qint64 members = 0;
        // Groups whose member count is known. The records read a count never reported as 1
        // (it is a denominator), and a group of one is the operator alone: both count as unknown.
        int groupsCounted = 0;
    };
    // The members of two periods compare only when the same number of groups was counted.
    static bool MembersComparable(const Figures& current, const Figures& previous);
    // Rows of the trend per day; the daily answer is read in pages of this size.
    static constexpr int kDaysPageSize = 1000;
    static constexpr int kTrendDays = 14;

    explicit CActiveOverview(QObject* parent = nullptr);

    static Figures Sum(const QList<CActiveRoomSum>& rows);
    // The period of equal length that ends the day before begin.
    static void PreviousRange(const QDate& begin, const QDate& end, QDate* prevBegin, QDate* prevEnd);
    // The days of the trend: the chosen range when it spans a week or more, else the 14 days
    // that end with it (with today for all time).
    static void TrendRange(const QDate& begin, const QDate& end, const QDate& today, QDate* trendBegin,
                           QDate* trendEnd);

    // The table now shows this range (invalid days: all time); asks for the previous period
    // and the trend.
    void Start(const QDate& begin, const QDate& end, const QDate& today);
    // The table's rows arrived: the current figures.
    void SetCurrent(const QList<CActiveRoomSum>& rows);

    Figures Current() const { return m_current; }
    bool HasPrevious() const { return m_hasPrevious; }
    // The previous period was asked for and is not answered yet.
    bool PreviousPending() const { return m_prevBegin.isValid() && !m_hasPrevious && !m_prevFailed; }
    Figures Previous() const { return m_previous; }
    QDate Begin() const { return m_begin; }
    QDate End() const { return m_end; }
    QDate PreviousBegin() const { return m_prevBegin; }
    QDate PreviousEnd() const { return m_prevEnd; }
    QDate Today() const { return m_today; }
    QDate TrendBegin() const { return m_trendBegin; }
    QDate TrendEnd() const { return m_trendEnd; }
    // Messages per day of each group over the trend's days, and of all groups together.
    QHash<QString, QList<int>> Trends() const { return m_trends; }
    QList<int> TotalTrend() const;
    // The shown range or the trend holds today, whose figures still grow.
    bool RangeHoldsToday() const;

signals:
    void sgnFiguresChanged();
    void sgnTrendsChanged();

private:
    void OnSumAnswered(QDate dateStart, QDate dateEnd, QList<CActiveRoomSum> listDatas);
    void OnFailed(QDate dateStart, QDate dateEnd);
    void OnDaysAnswered(QDate dateStart, QDate dateEnd, QList<CActiveDailySum> listDatas, int iCurPage,
                        int iPageCount);

    QDate m_begin;
    QDate m_end;
    QDate m_today;
    QDate m_prevBegin;
    QDate m_prevEnd;
    QDate m_trendBegin;
    QDate m_trendEnd;
    Figures m_current;
    Figures m_previous;
    bool m_hasPrevious = false;
    bool m_prevFailed = false;
    QList<CActiveDailySum> m_days; // pages of the trend read so far
    QHash<QString, QList<int>> m_trends;
};
