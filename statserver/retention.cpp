/*
 * Deletes a member's rows, or every row older than a day, one account at a time, and repairs the
 * figures derived from them. forget and purge first find the accounts concerned, unless one is
 * named. They then hand a per-account lambda to perAccount, which wraps each call in its own write
 * transaction and collects "account: n rows" lines. Inside each lambda the raw rows are changed
 * first and the daily, monthly and all-time figures are rebuilt afterwards, because those rebuilds
 * read what the deletions left behind.
 */
#include "retention.h"

#include "clock.h"
#include "groupmonths.h"
#include "storage.h"
#include "talkmonths.h"

namespace {

// Runs f(account) in one write transaction per account; returns "account: rows" lines.
template <typename F>
QStringList perAccount(Storage& db, const QStringList& accounts, F f)
{
    // Each account commits on its own. If a later account fails, it is rolled back and the
    // exception reaches the caller, but the accounts before it stay changed.
    QStringList lines;
    for (const QString& a : accounts) {
        db.beginWrite();
        try {
            const int n = f(a);
            db.commit();
            lines << QStringLiteral("%1: %2 rows").arg(a).arg(n);
        } catch (...) {
            if (db.inTransaction())
                db.rollback();
            throw;
        }
    }
    return lines;
}

QStringList accountsOf(Storage& db, const QString& account, const QString& sql, const QVariantList& binds)
{
    // A named account is used as given, without any lookup.
    if (!account.isEmpty())
        return {account};
    QStringList out;
    for (const QVariantList& r : db.select(sql, binds))
        out << r.at(0).toString();
    return out;
}

// The all-time figures of every group of the account, from the rows that remain.
void recomputeTotals(Storage& db, const QString& a)
{
    // Every figure is recalculated from the remaining rows rather than adjusted. COALESCE turns
    // the empty SUM of a group with no talks left into 0; COUNT(*) is already 0 in that case.
    db.exec(QStringLiteral(
                       "UPDATE talk_totals SET"
                       " talk_number = COALESCE((SELECT SUM(t.talk_number) FROM talks t WHERE t.wxid = talk_totals.wxid"
                       " AND t.group_wxid = talk_totals.group_wxid), 0),"
                       " talk_people_number = (SELECT COUNT(*) FROM talk_members m WHERE m.wxid = talk_totals.wxid"
                       " AND m.group_wxid = talk_totals.group_wxid),"
                       " in_number = (SELECT COUNT(*) FROM joins j WHERE j.wxid = talk_totals.wxid"
                       " AND j.group_wxid = talk_totals.group_wxid AND j.source = 'group'),"
                       " out_number = (SELECT COUNT(*) FROM leaves l WHERE l.wxid = talk_totals.wxid"
                       " AND l.group_wxid = talk_totals.group_wxid)"
                       " WHERE wxid = ?"),
                   {a});
}

} // namespace

QStringList Retention::forget(Storage& db, const QString& member, const QString& account)
{
    // Fourteen placeholders, all bound to the member. UNION also removes duplicate accounts, so
    // each account is handled once, in one transaction.
    const QStringList accounts = accountsOf(
        db, account,
        QStringLiteral("SELECT wxid FROM talks WHERE member_wxid = ? UNION SELECT wxid FROM joins WHERE member_wxid = ?"
                       " OR invite_wxid = ? UNION SELECT wxid FROM leaves WHERE member_wxid = ?"
                       " UNION SELECT wxid FROM h_members WHERE member_wxid = ?"
                       " UNION SELECT wxid FROM h_member_daily WHERE member_wxid = ?"
                       " UNION SELECT wxid FROM h_leaves WHERE member_wxid = ?"
                       " UNION SELECT wxid FROM h_joins WHERE member_wxid = ? OR invite_wxid = ?"
                       " UNION SELECT wxid FROM h_inv_pairs WHERE member_wxid = ? OR invite_wxid = ?"
                       " UNION SELECT wxid FROM h_inv_sums WHERE invite_wxid = ?"
                       " UNION SELECT wxid FROM h_inv_details WHERE member_wxid = ? OR invite_wxid = ?"),
        {member, member, member, member, member, member, member, member, member, member, member, member, member,
         member});
    return perAccount(db, accounts, [&](const QString& a) {
        // n counts deleted or blanked rows; the talk_daily corrections below are not added to it.
        int n = 0;
        // The member's days: their figures are taken out of the per-day rows.
        for (const QVariantList& r : db.select(QStringLiteral("SELECT group_wxid, day, talk_number FROM talks"
                                                              " WHERE wxid = ? AND member_wxid = ?"), {a, member}))
            db.exec(QStringLiteral("UPDATE talk_daily SET talk_number = talk_number - ?,"
                                   " talk_people_number = talk_people_number - 1"
                                   " WHERE wxid = ? AND group_wxid = ? AND day = ?"),
                    {r.at(2), a, r.at(0), r.at(1)});
        // The daily subtraction above has to run first, because it reads the talks rows deleted
        // here. For example, a day holding talk_number 20 and 5 people, of which the member's row
        // has 7, is left at 13 and 4.
        const QVariantList am{a, member};
        for (const char* t : {"talks", "talk_members", "talk_months", "member_totals", "talk_spans", "leaves", "h_members",
                              "h_member_daily", "h_leaves"})
            n += db.exec(QStringLiteral("DELETE FROM %1 WHERE wxid = ? AND member_wxid = ?").arg(QLatin1String(t)), am);
        // Invitations the member made are the member's; joins of others keep no inviter.
        n += db.exec(QStringLiteral("DELETE FROM joins WHERE wxid = ? AND (member_wxid = ?"
                                    " OR (source = 'invite' AND invite_wxid = ?))"), {a, member, member});
        // This runs after the delete above, so it only blanks joins the member invited whose
        // source is not 'invite'. Those joins stay and are counted in n.
        n += db.exec(QStringLiteral("UPDATE joins SET invite_wxid = '' WHERE wxid = ? AND invite_wxid = ?"), am);
        n += db.exec(QStringLiteral("DELETE FROM h_joins WHERE wxid = ? AND member_wxid = ?"), am);
        // Unlike joins, h_joins rows the member invited are kept whatever their source, with the
        // inviter blanked.
        n += db.exec(QStringLiteral("UPDATE h_joins SET invite_wxid = '' WHERE wxid = ? AND invite_wxid = ?"), am);
        for (const char* t : {"h_inv_pairs", "h_inv_details"})
            n += db.exec(QStringLiteral("DELETE FROM %1 WHERE wxid = ? AND (member_wxid = ? OR invite_wxid = ?)")
                             .arg(QLatin1String(t)), {a, member, member});
        n += db.exec(QStringLiteral("DELETE FROM h_inv_sums WHERE wxid = ? AND invite_wxid = ?"), am);
        // Totals are computed after all deletions, since they count the talk_members, joins and
        // leaves rows just removed.
        recomputeTotals(db, a);
        // Runs last, over the whole account, once the rows it rebuilds from have changed.
        GroupMonths::rebuild(db, QStringLiteral("wxid = ?"), {a}, QStringLiteral("wxid = ?"), {a});
        return n;
    });
}

QStringList Retention::purge(Storage& db, const QDate& before, const QString& account)
{
    // d compares against the day columns. t is d followed by midnight, for the columns that hold a
    // time, which are compared as text against it.
    const QString d = Clock::dateText(before);
    const QString t = d + QStringLiteral(" 00:00:00");
    // Thirteen placeholders: the nine day tables take d, and the inv-details ctime plus the three
    // member times take t.
    const QStringList accounts = accountsOf(
        db, account,
        QStringLiteral("SELECT wxid FROM talks WHERE day < ? UNION SELECT wxid FROM talk_daily WHERE day < ?"
                       " UNION SELECT wxid FROM joins WHERE day < ? UNION SELECT wxid FROM leaves WHERE day < ?"
                       " UNION SELECT wxid FROM member_counts WHERE day < ? UNION SELECT wxid FROM h_group_daily WHERE day < ?"
                       " UNION SELECT wxid FROM h_member_daily WHERE day < ? UNION SELECT wxid FROM h_leaves WHERE day < ?"
                       " UNION SELECT wxid FROM h_joins WHERE day < ? UNION SELECT wxid FROM h_inv_details WHERE ctime < ?"
                       " UNION SELECT wxid FROM h_members WHERE (in_time <> '' AND in_time < ?)"
                       " OR (first_talk_time <> '' AND first_talk_time < ?) OR (last_talk_time <> '' AND last_talk_time < ?)"),
        {d, d, d, d, d, d, d, d, d, t, t, t, t});
    QStringList lines = perAccount(db, accounts, [&](const QString& a) {
        int n = 0;
        // The comparison is strictly before, so rows of the day itself stay.
        for (const char* table : {"talks", "talk_daily", "joins", "leaves", "member_counts", "h_group_daily",
                                  "h_member_daily", "h_leaves", "h_joins"})
            n += db.exec(QStringLiteral("DELETE FROM %1 WHERE wxid = ? AND day < ?").arg(QLatin1String(table)), {a, d});
        n += db.exec(QStringLiteral("DELETE FROM h_inv_details WHERE wxid = ? AND ctime < ?"), {a, t});
        // An uploaded member record loses its times before the day, and goes when none is left.
        for (const char* column : {"in_time", "first_talk_time", "last_talk_time"})
            n += db.exec(QStringLiteral("UPDATE h_members SET %1 = '' WHERE wxid = ? AND %1 <> '' AND %1 < ?")
                             .arg(QLatin1String(column)), {a, t});
        // The <> '' guard above keeps already-blank times, which sort below any t, from being
        // rewritten and counted again. This delete then removes records whose three times are all
        // blank, including any that were blank before the purge.
        n += db.exec(QStringLiteral("DELETE FROM h_members WHERE wxid = ? AND in_time = '' AND first_talk_time = ''"
                                    " AND last_talk_time = ''"), {a});
        // Month rows before the day's month go; those of its month are summed again from the
        // days that remain.
        const QString month = TalkMonths::month(before);
        db.exec(TalkMonths::deleteSql(QStringLiteral("wxid = ? AND month < ?")), {a, month});
        // When the day is the 1st, no day of its month was deleted, so that month needs no
        // rebuild. When it is the 15th, days 1 to 14 are gone and the month is summed again from
        // what is left.
        if (before.day() != 1)
            TalkMonths::rebuild(db, QStringLiteral("wxid = ? AND month = ?"), {a, month},
                                QStringLiteral("wxid = ? AND day BETWEEN ? AND ?"),
                                {a, TalkMonths::firstDay(month), TalkMonths::lastDay(month)});
        // Totals and spans are rebuilt for the whole account, after the month rows are final.
        TalkMonths::rebuildTotals(db, QStringLiteral("wxid = ?"), {a});
        TalkMonths::rebuildSpans(db, QStringLiteral("wxid = ?"), {a});
        // The same for the group months.
        db.exec(QStringLiteral("DELETE FROM group_months WHERE wxid = ? AND month < ?"), {a, month});
        if (before.day() != 1)
            GroupMonths::rebuild(db, QStringLiteral("wxid = ? AND month = ?"), {a, month},
                                 QStringLiteral("wxid = ? AND day BETWEEN ? AND ?"),
                                 {a, TalkMonths::firstDay(month), TalkMonths::lastDay(month)});
        // Members who spoke only before the day no longer count as speakers of their group.
        n += db.exec(QStringLiteral("DELETE FROM talk_members WHERE wxid = ? AND NOT EXISTS (SELECT 1 FROM talks t"
                                    " WHERE t.wxid = talk_members.wxid AND t.group_wxid = talk_members.group_wxid"
                                    " AND t.member_wxid = talk_members.member_wxid)"), {a});
        // This comes after talk_members was pruned above, so talk_people_number counts only
        // members who still have talks.
        recomputeTotals(db, a);
        return n;
    });
    // Usage counters belong to no account: only a purge of every account removes them.
    if (account.isEmpty()) {
        // The counters get their own transaction under a label instead of an account; their line
        // follows the accounts' lines.
        lines << perAccount(db, {QStringLiteral("(usage counters)")}, [&](const QString&) {
            return db.exec(QStringLiteral("DELETE FROM usage_counters WHERE day < ?"), {d});
        });
    }
    return lines;
}
