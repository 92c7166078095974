/*
 * Lists an account's monitored activity groups in seq order and works out each group's start from
 * one statement: its start_date, or the earliest day found in five daily tables when that is
 * earlier.
 */
#include "monitoredgroups.h"

#include "clock.h"
#include "storage.h"

QString MonitoredGroups::sql()
{
    // Each MIN is one seek on an index that starts with (wxid, group_wxid) and goes on by day.
    return QStringLiteral(
        "SELECT g.group_wxid, COALESCE(n.group_name, ''), g.start_date,"
        " (SELECT MIN(t.day) FROM talk_daily t WHERE t.wxid = g.wxid AND t.group_wxid = g.group_wxid),"
        " (SELECT MIN(h.day) FROM h_group_daily h WHERE h.wxid = g.wxid AND h.group_wxid = g.group_wxid),"
        " (SELECT MIN(m.day) FROM h_member_daily m WHERE m.wxid = g.wxid AND m.group_wxid = g.group_wxid"
        " AND m.talk_number > 0),"
        " (SELECT MIN(j.day) FROM joins j WHERE j.wxid = g.wxid AND j.group_wxid = g.group_wxid"
        " AND j.source = 'group'),"
        " (SELECT MIN(l.day) FROM leaves l WHERE l.wxid = g.wxid AND l.group_wxid = g.group_wxid)"
        " FROM act_groups g LEFT JOIN group_names n ON n.wxid = g.wxid AND n.group_wxid = g.group_wxid"
        " WHERE g.wxid = ? ORDER BY g.seq");
}

QVector<MonitoredGroups::Group> MonitoredGroups::read(Storage& db, const QString& wxid)
{
    const Rows rows = db.select(sql(), {wxid});
    QVector<Group> out;
    out.reserve(rows.size());
    for (const QVariantList& r : rows) {
        QString first = r.at(2).toString();
        // Columns 3 onward are the MIN subqueries. A NULL one reads as empty and is skipped. Days
        // are compared as text: start "b" with minimums "", "a" gives "a".
        for (int i = 3; i < r.size(); ++i) {
            const QString day = r.at(i).toString();
            if (!day.isEmpty() && day < first)
                first = day;
        }
        out.append({r.at(0).toString(), r.at(1).toString(), Clock::parseDate(first)});
    }
    return out;
}
