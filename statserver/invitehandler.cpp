/*
 * Serves the invitation statistics of one account: registering groups to watch, clearing their
 * invitation data, and ranking inviters. Registration writes inv_groups with a rising seq.
 * Deleting a group removes its inv_groups row and then its data, while the two clean calls remove
 * data and leave registrations alone. The rank merges live invite joins with three kinds of
 * uploaded history per (group, inviter) pair, then sorts with time-based tie-breaks. Each public
 * method first checks the wxid in the body or query, and every statement is bound to ctx.account.
 */
#include "invitehandler.h"

#include "apicontext.h"
#include "apierror.h"
#include "clock.h"
#include "storage.h"

#include <QMap>
#include <QSet>

#include <algorithm>

// Each new id gets the next seq after the account's highest, so groups keep the order they were
// added. For example, with a top seq of 4, ids [a, b, a] become (a,5) and (b,6). An id that is
// already registered keeps its old seq because of ON CONFLICT DO NOTHING.
QJsonObject InviteHandler::setInviteStat(ApiContext& ctx)
{
    const QJsonObject body = ctx.bodyObject();
    ctx.checkBodyWxid(body);
    QStringList ids;
    // The whole list is validated before anything is read or written, so one bad id rejects the
    // request with nothing stored.
    for (const QJsonValue& v : ApiContext::array(body, QStringLiteral("group_wxids"))) {
        if (!v.isString() || v.toString().isEmpty())
            throw ApiError::badParam(QStringLiteral("group_wxids"), QStringLiteral("must hold non-empty texts"));
        ApiContext::checkText(QStringLiteral("group_wxids"), v.toString(), ApiContext::kMaxId);
        ids << v.toString();
    }
    // COALESCE turns an account with no groups into 0, so its first group gets seq 1.
    const Rows top = ctx.db.select(QStringLiteral("SELECT COALESCE(MAX(seq), 0) FROM inv_groups WHERE wxid = ?"),
                                   {ctx.account});
    qint64 seq = top.isEmpty() ? 0 : top.first().at(0).toLongLong();
    QVariantList rows;
    QSet<QString> seen;
    for (const QString& g : ids) {
        // A repeat within the same request is skipped, so it draws no seq.
        if (seen.contains(g))
            continue;
        seen.insert(g);
        rows << ctx.account << g << ++seq;
    }
    // rows is a flat list of triples (account, group, seq), hence the column count of 3.
    ctx.db.execValues(QStringLiteral("INSERT INTO inv_groups (wxid, group_wxid, seq)"), 3, rows,
                      QStringLiteral("ON CONFLICT (wxid, group_wxid) DO NOTHING"));
    return {};
}

// Removes invitation data but never the inv_groups registration. An empty group widens the
// condition to the whole account, and binds is built to match whichever form is chosen.
void InviteHandler::deleteData(ApiContext& ctx, const QString& group)
{
    // An empty group means every group of the account.
    const QString cond = group.isEmpty() ? QStringLiteral("wxid = ?") : QStringLiteral("wxid = ? AND group_wxid = ?");
    const QVariantList binds = group.isEmpty() ? QVariantList{ctx.account} : QVariantList{ctx.account, group};
    // Only joins whose source is 'invite' go; joins recorded from other sources stay.
    ctx.db.exec(QStringLiteral("DELETE FROM joins WHERE %1 AND source = 'invite'").arg(cond), binds);
    // The table names come from this fixed list; only the account and group values are bound.
    for (const char* t : {"h_inv_pairs", "h_inv_sums", "h_inv_details"})
        ctx.db.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1String(t), cond), binds);
}

QJsonObject InviteHandler::deleteInviteStat(ApiContext& ctx)
{
    const QJsonObject body = ctx.bodyObject();
    ctx.checkBodyWxid(body);
    const QString g = ApiContext::text(body, QStringLiteral("group_wxid"), true, true);
    // The registration goes first, then the group's joins and uploaded history through deleteData.
    ctx.db.exec(QStringLiteral("DELETE FROM inv_groups WHERE wxid = ? AND group_wxid = ?"), {ctx.account, g});
    deleteData(ctx, g);
    return {};
}

// Clears the invitation data of every group of the account, keeping the list of monitored groups.
QJsonObject InviteHandler::cleanInviteStat(ApiContext& ctx)
{
    const QJsonObject body = ctx.bodyObject();
    ctx.checkBodyWxid(body);
    deleteData(ctx, QString());
    return {};
}

QJsonObject InviteHandler::cleanInviteLog(ApiContext& ctx)
{
    const QJsonObject body = ctx.bodyObject();
    ctx.checkBodyWxid(body);
    // When the text read is empty, deleteData clears every group of the account.
    deleteData(ctx, ApiContext::text(body, QStringLiteral("group_wxid"), true, true));
    return {};
}

QJsonObject InviteHandler::inviteRank(ApiContext& ctx)
{
    ctx.checkQueryWxid();
    const QString group = ctx.queryText(QStringLiteral("group_wxid"), false);
    static const QStringList numeric = {QStringLiteral("invite_number"), QStringLiteral("invite_people_number")};
    // Only the two ids and the two counts are accepted as sort fields.
    const SortOrder order = SortOrder::parse(ctx.queryText(QStringLiteral("order"), false),
                                             QStringList{QStringLiteral("group_wxid"), QStringLiteral("member_wxid")}
                                                 + numeric,
                                             {QStringLiteral("invite_people_number"), true});
    const QString& w = ctx.account;
    // Groups in scope: the one asked for, else the monitored ones.
    const QString scope = group.isEmpty()
                              ? QStringLiteral("group_wxid IN (SELECT group_wxid FROM inv_groups WHERE wxid = ?)")
                              : QStringLiteral("group_wxid = ?");
    // The one bound value fills the scope's placeholder either way: the account for the subquery,
    // or the group id.
    const QString scopeBind = group.isEmpty() ? w : group;
    // An optional range of days, both included, given by both bounds or neither. Without one
    // the rank covers all time, as it always did.
    const QDate from = ctx.queryDate(QStringLiteral("start_date"));
    const QDate to = ctx.queryDate(QStringLiteral("end_date"));
    // A request that gives only one bound is refused, and the error names the bound that is
    // missing.
    if (from.isValid() != to.isValid())
        throw ApiError::badParam(from.isValid() ? QStringLiteral("end_date") : QStringLiteral("start_date"),
                                 QStringLiteral("missing"));
    if (to < from)
        throw ApiError::badParam(QStringLiteral("end_date"), QStringLiteral("before start_date"));
    const bool ranged = from.isValid();
    // A day D becomes 'D 00:00:00' to 'D 23:59:59', compared as text with ctime. These are only
    // bound when ranged.
    const QString fromText = Clock::dateText(from) + QStringLiteral(" 00:00:00");
    const QString toText = Clock::dateText(to) + QStringLiteral(" 23:59:59");
    const QString within = ranged ? QStringLiteral(" AND ctime >= ? AND ctime <= ?") : QString();
    // The bounds are appended after the account and scope values, matching the placeholder order
    // of "wxid = ? AND scope … AND ctime >= ? AND ctime <= ?".
    auto binds = [&](QVariantList list) {
        if (ranged)
            list << fromText << toText;
        return list;
    };

    struct Inviter
    {
        // live counts invite joins, histDetails counts uploaded detail rows, and histSum and
        // histPeople are the uploaded totals.
        qint64 live = 0, histDetails = 0, histSum = 0, histPeople = 0;
        QMap<QString, QString> invitees; // invitee -> latest join time ("" when unknown)
        QMap<QString, QString> firstOf;  // invitee -> first join time ("" when unknown)
        QString lastInvitation;          // the latest counted invitation ("" when none is dated)
    };
    QMap<QPair<QString, QString>, Inviter> rank;
    // Keeps each invitee's latest and earliest time and the pair's latest overall. An empty time
    // sorts before any dated text, so undated history never becomes the latest but does become the
    // earliest. For example, the times "" then "t" leave invitees at "t" and firstOf at "".
    auto invitee = [](Inviter& i, const QString& m, const QString& t) {
        auto it = i.invitees.find(m);
        if (it == i.invitees.end())
            i.invitees.insert(m, t);
        else if (t > *it)
            *it = t;
        auto f = i.firstOf.find(m);
        if (f == i.firstOf.end())
            i.firstOf.insert(m, t);
        else if (t < *f)
            *f = t;
        if (t > i.lastInvitation)
            i.lastInvitation = t;
    };
    // Joins with no inviter id are left out, since they cannot be credited to anyone.
    for (const QVariantList& r : ctx.db.select(
             QStringLiteral("SELECT group_wxid, invite_wxid, member_wxid, ctime FROM joins WHERE wxid = ?"
                            " AND source = 'invite' AND invite_wxid <> '' AND %1%2").arg(scope, within),
             binds({w, scopeBind}))) {
        Inviter& i = rank[{r.at(0).toString(), r.at(1).toString()}];
        ++i.live;
        invitee(i, r.at(2).toString(), r.at(3).toString());
    }
    for (const QVariantList& r : ctx.db.select(
             QStringLiteral("SELECT group_wxid, invite_wxid, member_wxid, ctime FROM h_inv_details WHERE wxid = ?"
                            " AND %1%2").arg(scope, within), binds({w, scopeBind}))) {
        Inviter& i = rank[{r.at(0).toString(), r.at(1).toString()}];
        ++i.histDetails;
        invitee(i, r.at(2).toString(), r.at(3).toString());
    }
    // Pairs and sums carry no time: they only count towards the all-time rank.
    for (const QVariantList& r : ranged ? Rows() : ctx.db.select(
             QStringLiteral("SELECT group_wxid, invite_wxid, member_wxid FROM h_inv_pairs WHERE wxid = ? AND %1")
                 .arg(scope), {w, scopeBind}))
        invitee(rank[{r.at(0).toString(), r.at(1).toString()}], r.at(2).toString(), QString());
    for (const QVariantList& r : ranged ? Rows() : ctx.db.select(
             QStringLiteral("SELECT group_wxid, invite_wxid, invite_number, invite_people_number FROM h_inv_sums"
                            " WHERE wxid = ? AND %1").arg(scope), {w, scopeBind})) {
        // This is an assignment, not a sum: a later sums row for the same pair replaces an earlier
        // one.
        Inviter& i = rank[{r.at(0).toString(), r.at(1).toString()}];
        i.histSum = r.at(2).toLongLong();
        i.histPeople = r.at(3).toLongLong();
    }

    // Ties go to whoever reached the figure first: the time of the invitation that brought the
    // inviter to the count (the latest counted one; for distinct invitees, the latest of each
    // invitee's first). Undated uploaded history is older than any dated invitation. Then ids.
    struct Ranked { QJsonObject row; qint64 number, people; QString reachedNumber, reachedPeople; };
    QVector<Ranked> ranked;
    for (auto it = rank.cbegin(); it != rank.cend(); ++it) {
        // The uploaded sums and details describe the same history: count it once.
        const qint64 number = it->live + qMax(it->histSum, it->histDetails);
        // Distinct invitees gathered from live joins, details and pairs, unless the uploaded
        // people total is higher.
        const qint64 people = qMax<qint64>(it->invitees.size(), it->histPeople);
        QString reachedPeople;
        // The time of the last invitee's first join is when the people count was reached; it stays
        // "" if all are undated.
        for (const QString& t : it->firstOf)
            reachedPeople = qMax(reachedPeople, t);
        QJsonArray list;
        for (auto m = it->invitees.cbegin(); m != it->invitees.cend(); ++m)
            list.append(QJsonObject{{QStringLiteral("member_wxid"), m.key()}, {QStringLiteral("in_time"), m.value()}});
        ranked.append({QJsonObject{{QStringLiteral("group_wxid"), it.key().first},
                                   {QStringLiteral("member_wxid"), it.key().second},
                                   {QStringLiteral("invite_number"), QString::number(number)},
                                   {QStringLiteral("invite_people_number"), QString::number(people)},
                                   {QStringLiteral("invite_list"), list}},
                       number, people, it->lastInvitation, reachedPeople});
    }
    const bool byNumber = order.field == QLatin1String("invite_number");
    const bool byPeople = order.field == QLatin1String("invite_people_number");
    // The order is: the chosen count in the requested direction; then the earlier reach time
    // first, whatever the direction; then group id; then inviter id, both ascending. A tie on a
    // dated and an undated reach puts the undated one first.
    std::stable_sort(ranked.begin(), ranked.end(), [&](const Ranked& a, const Ranked& b) {
        if (byNumber || byPeople) {
            const qint64 x = byNumber ? a.number : a.people, y = byNumber ? b.number : b.people;
            if (x != y)
                return order.desc ? x > y : x < y;
            const QString& ta = byNumber ? a.reachedNumber : a.reachedPeople;
            const QString& tb = byNumber ? b.reachedNumber : b.reachedPeople;
            if (ta != tb)
                return ta < tb;
        } else {
            // The id fields are compared as plain text in the requested direction.
            const int c = QString::compare(a.row.value(order.field).toString(), b.row.value(order.field).toString());
            if (c != 0)
                return order.desc ? c > 0 : c < 0;
        }
        const int g = QString::compare(a.row.value(QStringLiteral("group_wxid")).toString(),
                                       b.row.value(QStringLiteral("group_wxid")).toString());
        if (g != 0)
            return g < 0;
        return QString::compare(a.row.value(QStringLiteral("member_wxid")).toString(),
                                b.row.value(QStringLiteral("member_wxid")).toString()) < 0;
    });
    QJsonArray data;
    for (const Ranked& r : ranked)
        data.append(r.row);
    return {{QStringLiteral("data"), data}};
}
