#include "groupsummary.h"

#include "daterange.h"
#include "storage.h"
#include "talkmonths.h"

QHash<QString, GroupSummary::Figures> GroupSummary::read(Storage& db, const QString& w, const DateRange& range)
{
    const QString s = range.startText(), e = range.endText();
    QHash<QString, Figures> sums;
    if (range.all) {
        // Kept at ingestion; uploaded members who never spoke live are added.
        for (const QVariantList& r : db.select(QStringLiteral(
                 "SELECT group_wxid, talk_number, talk_people_number, in_number, out_number FROM talk_totals"
                 " WHERE wxid = ?"), {w})) {
            Figures& x = sums[r.at(0).toString()];
            x.talk += r.at(1).toLongLong();
            x.people = r.at(2).toLongLong();
            x.in += r.at(3).toLongLong();
            x.out += r.at(4).toLongLong();
        }
        for (const QVariantList& r : db.select(QStringLiteral(
                 "SELECT h.group_wxid, COUNT(DISTINCT h.member_wxid) FROM h_member_daily h WHERE h.wxid = ?"
                 " AND h.talk_number > 0 AND NOT EXISTS (SELECT 1 FROM talk_members t WHERE t.wxid = h.wxid"
                 " AND t.group_wxid = h.group_wxid AND t.member_wxid = h.member_wxid) GROUP BY h.group_wxid"), {w}))
            sums[r.at(0).toString()].people += r.at(1).toLongLong();
    } else {
        for (const QVariantList& r : db.select(QStringLiteral(
                 "SELECT group_wxid, SUM(talk_number) FROM talk_daily WHERE wxid = ? AND day BETWEEN ? AND ?"
                 " GROUP BY group_wxid"), {w, s, e}))
            sums[r.at(0).toString()].talk += r.at(1).toLongLong();
        // Distinct speakers of the range, live or uploaded, per monitored group, made distinct one
        // group at a time (a small set each, rather than one large grouping over all groups).
        // A range holding a whole month reads the month rows (the range's days of its first and
        // last month by their bits), a shorter one the member rows of its days.
        const TalkMonths::Cover cover = TalkMonths::cover(range.start, range.end);
        const Rows speakers = cover.hasWhole()
            // Grouped rather than COUNT(DISTINCT), which PostgreSQL sorts for (half the time).
            ? db.select(QStringLiteral("SELECT g.group_wxid, (SELECT COUNT(*) FROM (SELECT s.member_wxid FROM talk_months s"
                                       " WHERE s.wxid = g.wxid AND s.group_wxid = g.group_wxid AND s.month BETWEEN ? AND ?"
                                       " AND ") + TalkMonths::inRangeSql(QStringLiteral("s"))
                            + QStringLiteral(" GROUP BY s.member_wxid) u) FROM act_groups g WHERE g.wxid = ?"),
                        QVariantList{cover.firstMonth, cover.lastMonth} + TalkMonths::inRangeBinds(cover) + QVariantList{w})
            : db.select(QStringLiteral(
                            "SELECT g.group_wxid, (SELECT COUNT(*) FROM ("
                            " SELECT t.member_wxid FROM talks t WHERE t.wxid = g.wxid AND t.group_wxid = g.group_wxid"
                            " AND t.day BETWEEN ? AND ?"
                            " UNION SELECT h.member_wxid FROM h_member_daily h WHERE h.wxid = g.wxid"
                            " AND h.group_wxid = g.group_wxid AND h.day BETWEEN ? AND ? AND h.talk_number > 0) u)"
                            " FROM act_groups g WHERE g.wxid = ?"),
                        {s, e, s, e, w});
        for (const QVariantList& r : speakers)
            sums[r.at(0).toString()].people = r.at(1).toLongLong();
        for (const QVariantList& r : db.select(QStringLiteral(
                 "SELECT group_wxid, COUNT(*) FROM joins WHERE wxid = ? AND source = 'group' AND day BETWEEN ? AND ?"
                 " GROUP BY group_wxid"), {w, s, e}))
            sums[r.at(0).toString()].in += r.at(1).toLongLong();
        for (const QVariantList& r : db.select(QStringLiteral(
                 "SELECT group_wxid, COUNT(*) FROM leaves WHERE wxid = ? AND day BETWEEN ? AND ? GROUP BY group_wxid"),
                 {w, s, e}))
            sums[r.at(0).toString()].out += r.at(1).toLongLong();
    }
    for (const QVariantList& r : db.select(QStringLiteral(
             "SELECT group_wxid, SUM(in_number), SUM(out_number), SUM(talk_number), MAX(talk_people_number),"
             " MAX(member_number) FROM h_group_daily WHERE wxid = ? AND day BETWEEN ? AND ? GROUP BY group_wxid"),
             {w, s, e})) {
        Figures& x = sums[r.at(0).toString()];
        x.in += r.at(1).toLongLong();
        x.out += r.at(2).toLongLong();
        x.talk += r.at(3).toLongLong();
        x.people = qMax(x.people, r.at(4).toLongLong());
        x.membersInRange = qMax(x.membersInRange, r.at(5).toLongLong());
    }
    // The largest live count of the range: over all time one seek per group on the count's
    // index; over a range the range's rows of each group.
    for (const QVariantList& r : db.select(
             range.all ? QStringLiteral("SELECT g.group_wxid, (SELECT MAX(m.member_number) FROM member_counts m"
                                        " WHERE m.wxid = g.wxid AND m.group_wxid = g.group_wxid)"
                                        " FROM act_groups g WHERE g.wxid = ?")
                       : QStringLiteral("SELECT g.group_wxid, (SELECT MAX(m.member_number) FROM member_counts m"
                                        " WHERE m.wxid = g.wxid AND m.group_wxid = g.group_wxid"
                                        " AND m.day BETWEEN ? AND ?) FROM act_groups g WHERE g.wxid = ?"),
             range.all ? QVariantList{w} : QVariantList{s, e, w})) {
        Figures& x = sums[r.at(0).toString()];
        x.membersInRange = qMax(x.membersInRange, r.at(1).toLongLong());
    }
    // Member counts: the latest report on or before the range end, and the one in force when
    // the range starts, live or uploaded. One index seek each per monitored group.
    const QString latest = QStringLiteral(
        " (SELECT m.day || ' ' || CAST(m.member_number AS TEXT) FROM member_counts m WHERE m.wxid = g.wxid"
        " AND m.group_wxid = g.group_wxid AND m.day <= ? ORDER BY m.day DESC LIMIT 1),"
        " (SELECT h.day || ' ' || CAST(h.member_number AS TEXT) FROM h_group_daily h WHERE h.wxid = g.wxid"
        " AND h.group_wxid = g.group_wxid AND h.day <= ? AND h.member_number > 0 ORDER BY h.day DESC LIMIT 1)");
    // "yyyy-MM-dd N": the later day wins, live on a tie.
    auto pick = [](const QVariant& live, const QVariant& hist) -> qint64 {
        const QString l = live.toString(), h = hist.toString();
        const QString& p = h.left(10) > l.left(10) ? h : l;
        return p.isEmpty() ? -1 : p.mid(11).toLongLong();
    };
    for (const QVariantList& r : db.select(QStringLiteral("SELECT g.group_wxid,") + latest + QLatin1Char(',')
                                               + latest + QStringLiteral(" FROM act_groups g WHERE g.wxid = ?"),
                                           {e, e, s, s, w})) {
        Figures& x = sums[r.at(0).toString()];
        x.member = qMax<qint64>(0, pick(r.at(1), r.at(2)));
        x.membersInRange = qMax(x.membersInRange, pick(r.at(3), r.at(4)));
    }
    for (Figures& x : sums)
        x.membersInRange = qMax(x.membersInRange, x.people);
    return sums;
}
