/*
 * Keeps the per-account, per-group, per-month summary rows in step with the day rows, joins,
 * leaves and member counts. rebuild deletes a set of months and sums them again from the rows that
 * rowsSql unites, while addEvents and countStored adjust one month in place as single events and
 * counts arrive. The month key is the first seven characters of a yyyy-MM-dd day, its year and
 * month.
 */
#include "groupmonths.h"

#include "storage.h"
#include "talkmonths.h"

void GroupMonths::rebuild(Storage& db, const QString& monthFilter, const QVariantList& monthBinds,
                          const QString& filter, const QVariantList& binds)
{
    // The delete runs first so the insert that follows does not meet the rows it replaces on the
    // (wxid, group_wxid, month) key.
    db.exec(QStringLiteral("DELETE FROM group_months WHERE ") + monthFilter, monthBinds);
    // rowsSql repeats the filter in each of its four branches, so the same binds are passed once
    // per branch.
    db.exec(rebuildSql(filter), binds + binds + binds + binds);
}

QString GroupMonths::rowsSql(const QString& filter)
{
    // Each source puts its figure in one column and zeros in the others, so a single GROUP BY can
    // SUM the counts and MAX the member count over the whole union.
    return QStringLiteral("SELECT wxid, group_wxid, day, talk_number AS t, 0 AS i, 0 AS o, 0 AS m FROM talk_daily WHERE %1"
                          " UNION ALL SELECT wxid, group_wxid, day, 0, 1, 0, 0 FROM joins WHERE source = 'group' AND %1"
                          " UNION ALL SELECT wxid, group_wxid, day, 0, 0, 1, 0 FROM leaves WHERE %1"
                          " UNION ALL SELECT wxid, group_wxid, day, 0, 0, 0, member_number FROM member_counts WHERE %1")
        .arg(filter);
}

QString GroupMonths::rebuildSql(const QString& filter)
{
    return QStringLiteral("INSERT INTO group_months (wxid, group_wxid, month, talk_number, in_number, out_number, member_max)"
                          " SELECT wxid, group_wxid, substr(day, 1, 7), SUM(t), SUM(i), SUM(o), MAX(m) FROM (%1) u"
                          " GROUP BY wxid, group_wxid, substr(day, 1, 7)")
        .arg(rowsSql(filter));
}

void GroupMonths::addEvents(Storage& db, const QString& wxid, const QString& group, const QString& day, int in, int out)
{
    // A month met for the first time starts with zero messages and member count; otherwise the new
    // joins and leaves are added to the stored ones.
    db.exec(QStringLiteral("INSERT INTO group_months (wxid, group_wxid, month, talk_number, in_number, out_number,"
                           " member_max) VALUES (?, ?, ?, 0, ?, ?, 0) ON CONFLICT (wxid, group_wxid, month) DO UPDATE SET"
                           " in_number = group_months.in_number + excluded.in_number,"
                           " out_number = group_months.out_number + excluded.out_number"),
            {wxid, group, TalkMonths::month(day), in, out});
}

void GroupMonths::countStored(Storage& db, const QString& wxid, const QString& group, const QString& day)
{
    // The day's count replaces an earlier one of the day, which may have been the largest.
    const QString month = TalkMonths::month(day);
    // So the maximum is taken again over every count from the month's first to last day and
    // overwrites member_max, rather than being compared with the stored value.
    db.exec(QStringLiteral("INSERT INTO group_months (wxid, group_wxid, month, talk_number, in_number, out_number,"
                           " member_max) SELECT CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), 0, 0, 0, MAX(member_number)"
                           " FROM member_counts"
                           " WHERE wxid = ? AND group_wxid = ? AND day BETWEEN ? AND ?"
                           " ON CONFLICT (wxid, group_wxid, month) DO UPDATE SET member_max = excluded.member_max"),
            {wxid, group, month, wxid, group, TalkMonths::firstDay(month), TalkMonths::lastDay(month)});
}
