#pragma once

#include <QString>
#include <QVariantList>

class Storage;

// The live group figures summed per account, group and month in `group_months`: messages (of
// the day rows), joins with source "group", leaves, and the largest member count reported on a
// day of the month. A range's whole months read one row per group and month; the days around
// them are read from the rows. Kept for every group, monitored or not, like the rows.
class GroupMonths
{
public:
    // The rows of the months that `filter` selects whole (a condition on wxid, group_wxid and
    // day of the day rows, joins, leaves and member counts; its binds are taken four times),
    // summed again from the rows; `monthFilter` selects the same summary rows (on wxid,
    // group_wxid and month).
    static void rebuild(Storage& db, const QString& monthFilter, const QVariantList& monthBinds,
                        const QString& filter, const QVariantList& binds);
    static QString rebuildSql(const QString& filter);
    // The rows summed, one per day row, join, leave and member count that `filter` selects:
    // wxid, group_wxid, day, t (messages), i (joins), o (leaves), m (member count).
    static QString rowsSql(const QString& filter);
    // One join (source "group") or leave of `day`.
    static void addEvents(Storage& db, const QString& wxid, const QString& group, const QString& day, int in, int out);
    // The month's largest member count again, after the count of `day` was stored.
    static void countStored(Storage& db, const QString& wxid, const QString& group, const QString& day);
};
