/*
 * Reads the figures of every group of an account over a range by adding live and uploaded sources.
 * For the whole history it starts from the running totals; for a bounded range it combines whole
 * months from the month summaries with the day rows of the partial months around them. Uploaded
 * group days are then added in either case, the member counts in force at the range end and start
 * are picked from live or uploaded reports, and membersInRange is finally raised to at least the
 * speakers.
 */
#include "groupsummary.h"

#include "clock.h"
#include "daterange.h"
#include "groupmonths.h"
#include "storage.h"
#include "talkmonths.h"

QHash<QString, GroupSummary::Figures> GroupSummary::read(Storage& db, const QString& w, const DateRange& range)
{
    // s and e bound the uploaded-day and member-count queries below in both branches.
    const QString s = range.startText(), e = range.endText();
    QHash<QString, Figures> sums;
    if (range.all) {
        // Kept at ingestion; uploaded members who never spoke live are added.
        for (const QVariantList& r : db.select(QStringLiteral(
                 "SELECT group_wxid, talk_number, talk_people_number, in_number, out_number FROM talk_totals"
                 " WHERE wxid = ?"), {w})) {
            Figures& x = sums[r.at(0).toString()];
            x.talk += r.at(1).toLongLong();
            // Speakers are assigned, not summed, because distinct speakers cannot be added.
            x.people = r.at(2).toLongLong();
            x.in += r.at(3).toLongLong();
            x.out += r.at(4).toLongLong();
        }
        // Only uploaded speakers absent from the live speakers of the group are counted, so adding
        // them to the live figure counts nobody twice.
        for (const QVariantList& r : db.select(QStringLiteral(
                 "SELECT h.group_wxid, COUNT(DISTINCT h.member_wxid) FROM h_member_daily h WHERE h.wxid = ?"
                 " AND h.talk_number > 0 AND NOT EXISTS (SELECT 1 FROM talk_members t WHERE t.wxid = h.wxid"
                 " AND t.group_wxid = h.group_wxid AND t.member_wxid = h.member_wxid) GROUP BY h.group_wxid"), {w}))
            sums[r.at(0).toString()].people += r.at(1).toLongLong();
    } else {
        // Messages, joins, leaves and the largest member count: whole months from the group
        // months, the days around them from the rows.
        const TalkMonths::Cover cover = TalkMonths::cover(range.start, range.end);
        // Adds messages, joins and leaves of several queries for the same group and keeps the
        // largest member count; the columns are group, messages, joins, leaves, member count.
        auto add = [&](const Rows& rows) {
            for (const QVariantList& r : rows) {
                Figures& x = sums[r.at(0).toString()];
                x.talk += r.at(1).toLongLong();
                x.in += r.at(2).toLongLong();
                x.out += r.at(3).toLongLong();
                x.membersInRange = qMax(x.membersInRange, r.at(4).toLongLong());
            }
        };
        // The month query is skipped when the range holds no whole month.
        if (cover.hasWhole())
            add(db.select(QStringLiteral("SELECT group_wxid, SUM(talk_number), SUM(in_number), SUM(out_number),"
                                         " MAX(member_max) FROM group_months WHERE wxid = ? AND month BETWEEN ? AND ?"
                                         " GROUP BY group_wxid"),
                          {w, cover.wholeFrom, cover.wholeTo}));
        for (const auto& span : cover.partial) {
            // Each partial span binds the account, its first and its last day once per branch of
            // rowsSql, hence b four times.
            const QVariantList b{w, Clock::dateText(span.first), Clock::dateText(span.second)};
            add(db.select(QStringLiteral("SELECT group_wxid, SUM(t), SUM(i), SUM(o), MAX(m) FROM (%1) u GROUP BY group_wxid")
                              .arg(GroupMonths::rowsSql(QStringLiteral("wxid = ? AND day BETWEEN ? AND ?"))),
                          b + b + b + b));
        }
        // Distinct speakers of the range, live or uploaded, per monitored group.
        for (const QVariantList& r : db.select(TalkMonths::speakersSql(), TalkMonths::speakersBinds(w, range.start, range.end)))
            sums[r.at(0).toString()].people = r.at(1).toLongLong();
    }
    // Uploaded group days add their messages, joins and leaves; their speaker figure is a
    // day-level count, so it only raises people as a lower bound instead of being summed.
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
    // The largest live count over all time: one seek per group on the count's index (a range's
    // is read above).
    if (range.all) {
        // A correlated subquery per group of act_groups; a group with no live count gives NULL,
        // which toLongLong reads as 0.
        for (const QVariantList& r : db.select(QStringLiteral("SELECT g.group_wxid, (SELECT MAX(m.member_number)"
                                                              " FROM member_counts m WHERE m.wxid = g.wxid"
                                                              " AND m.group_wxid = g.group_wxid)"
                                                              " FROM act_groups g WHERE g.wxid = ?"),
                                               {w})) {
            Figures& x = sums[r.at(0).toString()];
            x.membersInRange = qMax(x.membersInRange, r.at(1).toLongLong());
        }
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
        // A subquery that finds no report yields NULL, whose string is empty.
        const QString l = live.toString(), h = hist.toString();
        // Only a strictly later uploaded day wins: with live "D1 120" and uploaded "D2 130", D2
        // after D1 gives 130, and equal days give the live 120. An empty live string loses to any
        // uploaded day, and an empty uploaded one never wins.
        const QString& p = h.left(10) > l.left(10) ? h : l;
        // -1 marks no report at all; the count starts after the ten-character day and its space.
        return p.isEmpty() ? -1 : p.mid(11).toLongLong();
    };
    // The fragment appears twice, first bound to the range end for the current count and then to
    // the range start for the count in force when it begins, giving binds e, e, s, s and then the
    // account.
    for (const QVariantList& r : db.select(QStringLiteral("SELECT g.group_wxid,") + latest + QLatin1Char(',')
                                               + latest + QStringLiteral(" FROM act_groups g WHERE g.wxid = ?"),
                                           {e, e, s, s, w})) {
        Figures& x = sums[r.at(0).toString()];
        // With no report at all the current count is 0, not -1.
        x.member = qMax<qint64>(0, pick(r.at(1), r.at(2)));
        // A start count of -1 leaves the range maximum as it was.
        x.membersInRange = qMax(x.membersInRange, pick(r.at(3), r.at(4)));
    }
    // Runs after every source of both branches, so the bound holds against the final speaker
    // figure.
    for (Figures& x : sums)
        x.membersInRange = qMax(x.membersInRange, x.people);
    return sums;
}
