/*
 * Builds the SQL text and bind lists for three derived tables (talk_months, member_totals and
 * talk_spans) and runs some of them through Storage. cover splits a date range into its first and
 * last month, the day bits of each, the whole months between them and the partial day spans.
 * inRangeSql and inRangeBinds use those pieces to test a row's day_bits. Each rebuild deletes the
 * rows its filter selects and then inserts them again from their source, with months first,
 * because totals and spans read talk_months. dropGroup removes one group's rows and subtracts its
 * messages from the totals.
 */
#include "talkmonths.h"

#include "clock.h"
#include "storage.h"

#include <QMap>

namespace {

// Bits of days from..to (1-based, inclusive).
qint64 daysMask(int from, int to)
{
    // Example: from 3 to 5 sets bits 2, 3 and 4, which gives 28. A from greater than to gives 0.
    // Day 31 sets bit 30, the highest of the 31 bits that kAllDays holds.
    qint64 m = 0;
    for (int d = from; d <= to; ++d)
        m |= qint64(1) << (d - 1);
    return m;
}

} // namespace

QString TalkMonths::month(const QDate& day)
{
    // Takes the first seven characters of the day's text, the "yyyy-MM" part that the Cover fields
    // and the month columns hold.
    return Clock::dateText(day).left(7);
}

TalkMonths::Cover TalkMonths::cover(const QDate& start, const QDate& end)
{
    Cover c;
    // An invalid or reversed range returns the default Cover: both months are empty, both masks
    // are 0 and there are no whole months and no partial spans.
    if (!start.isValid() || !end.isValid() || end < start)
        return c;
    c.firstMonth = month(start);
    c.lastMonth = month(end);
    const QDate startMonthEnd(start.year(), start.month(), start.daysInMonth());
    const QDate endMonthStart(end.year(), end.month(), 1);
    // Within one month, one mask serves both ends. For example, 2026-03-05..2026-03-10 sets days 5
    // to 10 and adds one partial span. 2026-03-01..2026-03-31 instead makes March the only whole
    // month and adds no span.
    if (c.firstMonth == c.lastMonth) {
        c.firstMask = c.lastMask = daysMask(start.day(), end.day());
        if (start.day() == 1 && end.day() == end.daysInMonth()) {
            c.wholeFrom = c.wholeTo = c.firstMonth;
        } else {
            c.partial.append({start, end});
        }
        return c;
    }
    // Example: 2026-01-31..2026-03-03 gives firstMask = bit 30 (day 31) and lastMask = days 1 to 3
    // (7). wholeFrom is 1 February and wholeTo is 28 February, so the whole months are
    // "2026-02".."2026-02". The partial spans are (31 Jan, 31 Jan) and (1 Mar, 3 Mar).
    c.firstMask = daysMask(start.day(), start.daysInMonth());
    c.lastMask = daysMask(1, end.day());
    QDate wholeFrom = start.day() == 1 ? start : startMonthEnd.addDays(1);
    QDate wholeTo = end == QDate(end.year(), end.month(), end.daysInMonth()) ? end : endMonthStart.addDays(-1);
    if (start.day() != 1)
        c.partial.append({start, startMonthEnd});
    // Two adjacent months where neither is whole give no whole month. For 2026-03-15..2026-04-10,
    // wholeFrom is 1 April and wholeTo is 31 March, so hasWhole() stays false.
    if (wholeFrom <= wholeTo) {
        c.wholeFrom = month(wholeFrom);
        c.wholeTo = month(wholeTo);
    }
    if (end != QDate(end.year(), end.month(), end.daysInMonth()))
        c.partial.append({endMonthStart, end});
    return c;
}

QString TalkMonths::inRangeSql(const QString& a)
{
    // The CASE picks the mask by the row's month: the first month's mask, the last month's mask,
    // or all days for any other month, because months between the ends are fully covered. The
    // caller must also limit the month to firstMonth..lastMonth, as speakersSql does with BETWEEN.
    // When both ends are the same month, both WHEN arms carry the same mask.
    return QStringLiteral("(%1.day_bits & CASE %1.month WHEN ? THEN CAST(? AS BIGINT) WHEN ? THEN CAST(? AS BIGINT)"
                          " ELSE CAST(? AS BIGINT) END) <> 0").arg(a);
}

QVariantList TalkMonths::inRangeBinds(const Cover& c)
{
    // The five values follow the five placeholders of inRangeSql in order.
    return {c.firstMonth, c.firstMask, c.lastMonth, c.lastMask, kAllDays};
}

QString TalkMonths::deleteSql(const QString& monthFilter)
{
    // The filter is appended as it stands, so the caller supplies its binds.
    return QStringLiteral("DELETE FROM talk_months WHERE ") + monthFilter;
}

// The filter appears twice, once for talks and once for h_member_daily, which is why rebuild
// passes binds + binds. Each day maps to one power of two: "2026-03-09" takes characters 9–10,
// "09", and sets bit 8. SUM(DISTINCT) of those powers is therefore their OR, while message counts
// from both sources are added in full.
QString TalkMonths::rebuildSql(const QString& filter)
{
    // A day's bit once per member, group and day: the live row and the uploaded one of a day
    // are one day.
    return QStringLiteral(
               "INSERT INTO talk_months (wxid, member_wxid, month, group_wxid, talk_number, day_bits)"
               " SELECT wxid, member_wxid, substr(day, 1, 7), group_wxid, SUM(talk_number),"
               " SUM(DISTINCT CAST(1 AS BIGINT) << (CAST(substr(day, 9, 2) AS INTEGER) - 1)) FROM ("
               " SELECT wxid, group_wxid, day, member_wxid, talk_number FROM talks WHERE %1"
               " UNION ALL SELECT wxid, group_wxid, day, member_wxid, talk_number FROM h_member_daily"
               " WHERE talk_number > 0 AND %1) u GROUP BY wxid, member_wxid, substr(day, 1, 7), group_wxid")
        .arg(filter);
}

void TalkMonths::rebuild(Storage& db, const QString& monthFilter, const QVariantList& monthBinds, const QString& filter,
                         const QVariantList& binds)
{
    // The old rows are deleted first, so the insert does not meet rows of the same months that are
    // already there.
    db.exec(deleteSql(monthFilter), monthBinds);
    db.exec(rebuildSql(filter), binds + binds);
}

QString TalkMonths::deleteTotalsSql(const QString& filter)
{
    return QStringLiteral("DELETE FROM member_totals WHERE ") + filter;
}

QString TalkMonths::rebuildTotalsSql(const QString& filter)
{
    return QStringLiteral("INSERT INTO member_totals (wxid, member_wxid, talk_number) SELECT wxid, member_wxid,"
                          " SUM(talk_number) FROM talk_months WHERE %1 GROUP BY wxid, member_wxid").arg(filter);
}

void TalkMonths::rebuildTotals(Storage& db, const QString& filter, const QVariantList& binds)
{
    // The totals are summed from talk_months, so they are only current once the month rows of the
    // same members have been rebuilt.
    db.exec(deleteTotalsSql(filter), binds);
    db.exec(rebuildTotalsSql(filter), binds);
}

void TalkMonths::dropGroup(Storage& db, const QString& wxid, const QString& group)
{
    // The month rows first, then the totals in member order: the order in which a talk report
    // takes them, so that the two cannot wait for each other.
    QMap<QString, qint64> removed;
    // DELETE … RETURNING yields each removed month row. A member's messages across all their
    // months of this group are added into one amount per member.
    for (const Row& r : db.select(QStringLiteral("DELETE FROM talk_months WHERE wxid = ? AND group_wxid = ?"
                                                 " RETURNING member_wxid, talk_number"),
                                  {wxid, group}))
        removed[r.at(0).toString()] += r.at(1).toLongLong();
    for (auto it = removed.cbegin(); it != removed.cend(); ++it) {
        // Only the group's share is subtracted. The member's rows from other groups stay in their
        // total.
        db.exec(QStringLiteral("UPDATE member_totals SET talk_number = talk_number - ? WHERE wxid = ? AND member_wxid = ?"),
                {*it, wxid, it.key()});
        // A member whose total has fallen to zero or below loses the row entirely, instead of
        // keeping a row with 0.
        db.exec(QStringLiteral("DELETE FROM member_totals WHERE wxid = ? AND member_wxid = ? AND talk_number <= 0"),
                {wxid, it.key()});
    }
    // Every span of this group for the account goes, because spans are kept per group.
    db.exec(deleteSpansSql(QStringLiteral("wxid = ? AND group_wxid = ?")), {wxid, group});
}

QString TalkMonths::deleteSpansSql(const QString& filter)
{
    return QStringLiteral("DELETE FROM talk_spans WHERE ") + filter;
}

QString TalkMonths::rebuildSpansSql(const QString& filter)
{
    // The days of the month rows, one per set bit; the first and the last are the span.
    QStringList days;
    // Builds a 31-row inline table of day text and shift, for example d = 9 gives ('09', 8). The
    // join keeps one row per set bit. Because "yyyy-MM-dd" text has a fixed width, MIN and MAX of
    // it are the earliest and latest days.
    for (int d = 1; d <= 31; ++d)
        days << QStringLiteral("SELECT '%1' AS day, %2 AS shift").arg(d, 2, 10, QLatin1Char('0')).arg(d - 1);
    return QStringLiteral("INSERT INTO talk_spans (wxid, group_wxid, member_wxid, first_day, last_day)"
                          " SELECT s.wxid, s.group_wxid, s.member_wxid, MIN(s.month || '-' || d.day),"
                          " MAX(s.month || '-' || d.day) FROM talk_months s JOIN (%1) d"
                          " ON ((s.day_bits >> d.shift) & 1) = 1 WHERE %2 GROUP BY s.wxid, s.group_wxid, s.member_wxid")
        .arg(days.join(QStringLiteral(" UNION ALL ")), filter);
}

void TalkMonths::rebuildSpans(Storage& db, const QString& filter, const QVariantList& binds)
{
    // The spans are read from talk_months, so the month rows of these members must be rebuilt
    // before this runs.
    db.exec(deleteSpansSql(filter), binds);
    db.exec(rebuildSpansSql(filter), binds);
}

QString TalkMonths::speakersSql()
{
    // The binds go in order: start and end for the overlap test, then start and end for "first or
    // last day inside", then the month bounds, then the five inRange values, then wxid. Example:
    // for the range 03-05..03-10 and a span 02-01..04-01, neither edge lies inside the range, so
    // the count depends on the 2026-03 row having a bit among days 5 to 10.
    return QStringLiteral("SELECT g.group_wxid, (SELECT COUNT(*) FROM talk_spans p WHERE p.wxid = g.wxid"
                          " AND p.group_wxid = g.group_wxid AND p.last_day >= ? AND p.first_day <= ?"
                          " AND (p.first_day >= ? OR p.last_day <= ? OR EXISTS (SELECT 1 FROM talk_months s"
                          " WHERE s.wxid = p.wxid AND s.member_wxid = p.member_wxid AND s.month BETWEEN ? AND ?"
                          " AND s.group_wxid = p.group_wxid AND ")
        + inRangeSql(QStringLiteral("s")) + QStringLiteral("))) FROM act_groups g WHERE g.wxid = ?");
}

QVariantList TalkMonths::speakersBinds(const QString& wxid, const QDate& start, const QDate& end)
{
    // The dates are bound as text, and the span columns compare them as text, which gives date
    // order for this fixed format.
    const Cover c = cover(start, end);
    const QString s = Clock::dateText(start), e = Clock::dateText(end);
    return QVariantList{s, e, s, e, c.firstMonth, c.lastMonth} + inRangeBinds(c) + QVariantList{wxid};
}
