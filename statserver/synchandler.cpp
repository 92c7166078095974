/*
 * Handles a group-statistics upload. prepare() checks the query and the JSON body and matches each
 * batch's data_type to the source_type it requires. plan() then turns every record into upsert
 * statements, plus the statements that rebuild talk months, in one list. addTask() runs that list
 * in order on ctx.db. Because all records are parsed before addTask executes anything, a bad field
 * throws ApiError before the first statement runs. ON CONFLICT clauses make a repeated upload
 * either overwrite rows (DO UPDATE) or leave them unchanged (DO NOTHING).
 */
#include "synchandler.h"

#include "apicontext.h"
#include "apierror.h"
#include "clock.h"
#include "storage.h"
#include "talkmonths.h"

#include <QHash>
#include <QSet>
#include <QVector>

namespace {

// Maps each accepted data_type to the only source_type allowed with it; its keys are also the full
// set of known types.
const QHash<QString, QString>& sourceOf()
{
    static const QHash<QString, QString> m = {
        {QStringLiteral("group_daily"), QStringLiteral("group")},
        {QStringLiteral("member_daily"), QStringLiteral("group")},
        {QStringLiteral("out_list"), QStringLiteral("group")},
        {QStringLiteral("invite_list"), QStringLiteral("group")},
        {QStringLiteral("member_list"), QStringLiteral("invite")},
        {QStringLiteral("invite_stat"), QStringLiteral("invite")},
        {QStringLiteral("invite_stat_list"), QStringLiteral("invite")},
    };
    return m;
}

// Upper bound for every count field read from a record.
const qint64 kMaxCount = 100000000;

} // namespace

// Returns the statement list behind a shared_ptr<void>; addTask casts it back to
// QVector<Statement>.
std::shared_ptr<void> SyncHandler::prepare(ApiContext& ctx)
{
    ctx.checkQueryWxid();
    if (ctx.queryText(QStringLiteral("type"), true) != QLatin1String("group_stat"))
        throw ApiError::badParam(QStringLiteral("type"), QStringLiteral("must be group_stat"));
    const QJsonArray batches = ctx.bodyArray();

    // Validate everything before the first write.
    struct Batch { QString type, group; QJsonArray data; };
    QVector<Batch> todo;
    for (const QJsonValue& v : batches) {
        if (!v.isObject())
            throw ApiError::badParam(QStringLiteral("body"), QStringLiteral("must hold objects"));
        const QJsonObject b = v.toObject();
        const QString source = ApiContext::text(b, QStringLiteral("source_type"), true, true);
        const QString type = ApiContext::text(b, QStringLiteral("data_type"), true, true);
        if (!sourceOf().contains(type))
            throw ApiError::badParam(QStringLiteral("data_type"), QStringLiteral("unknown: %1").arg(type));
        // For example, data_type "member_list" with source_type "group" fails with "must be invite
        // for member_list".
        if (sourceOf().value(type) != source)
            throw ApiError::badParam(QStringLiteral("source_type"),
                                     QStringLiteral("must be %1 for %2").arg(sourceOf().value(type), type));
        const QString group = ApiContext::text(b, QStringLiteral("group_wxid"), true, true);
        const QJsonArray data = ApiContext::array(b, QStringLiteral("data"));
        // Only the shape is checked here; the fields inside each record are checked by plan().
        for (const QJsonValue& r : data)
            if (!r.isObject())
                throw ApiError::badParam(QStringLiteral("data"), QStringLiteral("must hold objects"));
        todo.append({type, group, data});
    }
    // Every record is checked and turned into its statement before the write transaction.
    auto statements = std::make_shared<QVector<Statement>>();
    // plan() throws on the first bad field, and the partly filled list is then discarded.
    for (const Batch& b : qAsConst(todo))
        for (const QJsonValue& r : b.data)
            plan(ctx.account, b.type, b.group, r.toObject(), *statements);
    return statements;
}

QJsonObject SyncHandler::addTask(ApiContext& ctx)
{
    // A list already stored in ctx.prepared is reused, so its records are not parsed again.
    if (!ctx.prepared)
        ctx.prepared = prepare(ctx);
    // Runs the statements in plan order; row counts are ignored, and a DbError from exec()
    // propagates.
    for (const Statement& st : *std::static_pointer_cast<QVector<Statement>>(ctx.prepared))
        ctx.db.exec(st.sql, st.binds);
    // A successful upload answers with an empty data object.
    return {{QStringLiteral("data"), QJsonObject()}};
}

void SyncHandler::plan(const QString& w, const QString& type, const QString& g, const QJsonObject& o,
                       QVector<Statement>& out)
{
    const QLatin1String fmt(Clock::kDateFormat);
    if (type == QLatin1String("group_daily")) {
        const QString day = ApiContext::date(o, QStringLiteral("date")).toString(fmt);
        // Each count must be an integer from 0 to kMaxCount.
        auto n = [&](const char* k) { return ApiContext::integer(o, QLatin1String(k), true, 0, kMaxCount); };
        // Keyed by account, group and day: resending a day overwrites all five counts.
        out.append({QStringLiteral(
                    "INSERT INTO h_group_daily (wxid, group_wxid, day, member_number, in_number, out_number,"
                    " talk_number, talk_people_number) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"
                    " ON CONFLICT (wxid, group_wxid, day) DO UPDATE SET member_number = excluded.member_number,"
                    " in_number = excluded.in_number, out_number = excluded.out_number,"
                    " talk_number = excluded.talk_number, talk_people_number = excluded.talk_people_number"),
                {w, g, day, n("member_number"), n("in_number"), n("out_number"), n("talk_number"),
                 n("talk_people_number")}});
    } else if (type == QLatin1String("member_daily")) {
        const QString m = ApiContext::text(o, QStringLiteral("member_wxid"), true, true);
        const QString in = ApiContext::time(o, QStringLiteral("in_time"), true);
        const QString first = ApiContext::time(o, QStringLiteral("first_talk_time"), true);
        const QString last = ApiContext::time(o, QStringLiteral("last_talk_time"), true);
        // "dailys" is optional; without it only the member row is written.
        const QJsonArray days = o.contains(QStringLiteral("dailys")) ? ApiContext::array(o, QStringLiteral("dailys"))
                                                                     : QJsonArray();
        out.append({QStringLiteral(
                    "INSERT INTO h_members (wxid, group_wxid, member_wxid, in_time, first_talk_time, last_talk_time)"
                    " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (wxid, group_wxid, member_wxid) DO UPDATE SET"
                    " in_time = excluded.in_time, first_talk_time = excluded.first_talk_time,"
                    " last_talk_time = excluded.last_talk_time"),
                {w, g, m, in, first, last}});
        // A set, so two days in the same month trigger one rebuild of that month.
        QSet<QString> months;
        for (const QJsonValue& dv : days) {
            if (!dv.isObject())
                throw ApiError::badParam(QStringLiteral("dailys"), QStringLiteral("must hold objects"));
            const QJsonObject d = dv.toObject();
            const QString day = ApiContext::date(d, QStringLiteral("date")).toString(fmt);
            months.insert(TalkMonths::month(day));
            out.append({QStringLiteral("INSERT INTO h_member_daily (wxid, group_wxid, day, member_wxid, talk_number)"
                                   " VALUES (?, ?, ?, ?, ?) ON CONFLICT (wxid, group_wxid, day, member_wxid)"
                                   " DO UPDATE SET talk_number = excluded.talk_number"),
                    {w, g, day, m, ApiContext::integer(d, QStringLiteral("talk_number"), true, 0, kMaxCount)}});
        }
        // An uploaded day replaces the one sent before, which may have had more messages or
        // been the member's only row of the day: the member's months in the group are summed
        // again from their rows.
        QStringList sorted = months.values();
        // Sorted so the months are rebuilt in the same order on every upload.
        sorted.sort();
        for (const QString& month : qAsConst(sorted)) {
            // The five values are passed twice over, ten binds in all, to the rebuild statement.
            const QVariantList rowBinds{w, g, m, TalkMonths::firstDay(month), TalkMonths::lastDay(month)};
            // The month's rows are deleted and then summed again from h_member_daily.
            out.append({TalkMonths::deleteSql(QStringLiteral("wxid = ? AND group_wxid = ? AND member_wxid = ? AND month = ?")),
                        {w, g, m, month}});
            out.append({TalkMonths::rebuildSql(QStringLiteral("wxid = ? AND group_wxid = ? AND member_wxid = ?"
                                                              " AND day BETWEEN ? AND ?")),
                        rowBinds + rowBinds});
        }
        // Totals and spans are rebuilt only when at least one day was sent; the totals condition
        // leaves out the group, so it covers the member across all groups of the account.
        if (!sorted.isEmpty()) {
            const QString member = QStringLiteral("wxid = ? AND member_wxid = ?");
            out.append({TalkMonths::deleteTotalsSql(member), {w, m}});
            out.append({TalkMonths::rebuildTotalsSql(member), {w, m}});
            const QString pair = QStringLiteral("wxid = ? AND group_wxid = ? AND member_wxid = ?");
            out.append({TalkMonths::deleteSpansSql(pair), {w, g, m}});
            out.append({TalkMonths::rebuildSpansSql(pair), {w, g, m}});
        }
    } else if (type == QLatin1String("out_list")) {
        // The first ten characters of the time become the row's day.
        const QString t = ApiContext::time(o, QStringLiteral("ctime"), false);
        // DO NOTHING: the same leave at the same time sent twice is stored once.
        out.append({QStringLiteral("INSERT INTO h_leaves (wxid, group_wxid, member_wxid, ctime, day) VALUES (?, ?, ?, ?, ?)"
                               " ON CONFLICT (wxid, group_wxid, member_wxid, ctime) DO NOTHING"),
                {w, g, ApiContext::text(o, QStringLiteral("member_wxid"), true, true), t, t.left(10)}});
    } else if (type == QLatin1String("invite_list")) {
        const QString t = ApiContext::time(o, QStringLiteral("ctime"), false);
        // The same first-ten-characters day as leaves; a repeated join at the same time is
        // ignored.
        out.append({QStringLiteral("INSERT INTO h_joins (wxid, group_wxid, member_wxid, ctime, invite_wxid, day)"
                               " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (wxid, group_wxid, member_wxid, ctime) DO NOTHING"),
                {w, g, ApiContext::text(o, QStringLiteral("member_wxid"), true, true), t,
                 ApiContext::text(o, QStringLiteral("invite_wxid"), false, false), t.left(10)}});
    } else if (type == QLatin1String("member_list")) {
        // A pair already stored is left unchanged.
        out.append({QStringLiteral("INSERT INTO h_inv_pairs (wxid, group_wxid, invite_wxid, member_wxid) VALUES (?, ?, ?, ?)"
                               " ON CONFLICT (wxid, group_wxid, invite_wxid, member_wxid) DO NOTHING"),
                {w, g, ApiContext::text(o, QStringLiteral("invite_wxid"), true, true),
                 ApiContext::text(o, QStringLiteral("member_wxid"), true, true)}});
    } else if (type == QLatin1String("invite_stat")) {
        // A repeated upload for the same inviter overwrites both counts.
        out.append({QStringLiteral("INSERT INTO h_inv_sums (wxid, group_wxid, invite_wxid, invite_number, invite_people_number)"
                               " VALUES (?, ?, ?, ?, ?) ON CONFLICT (wxid, group_wxid, invite_wxid) DO UPDATE SET"
                               " invite_number = excluded.invite_number,"
                               " invite_people_number = excluded.invite_people_number"),
                {w, g, ApiContext::text(o, QStringLiteral("member_wxid"), true, true),
                 ApiContext::integer(o, QStringLiteral("invite_number"), true, 0, kMaxCount),
                 ApiContext::integer(o, QStringLiteral("invite_people_number"), true, 0, kMaxCount)}});
    } else { // invite_stat_list
        // Reached only for invite_stat_list, since prepare() accepts only the keys of sourceOf().
        out.append({QStringLiteral("INSERT INTO h_inv_details (wxid, group_wxid, invite_wxid, member_wxid, ctime)"
                               " VALUES (?, ?, ?, ?, ?)"
                               " ON CONFLICT (wxid, group_wxid, invite_wxid, member_wxid, ctime) DO NOTHING"),
                {w, g, ApiContext::text(o, QStringLiteral("invite_wxid"), true, true),
                 ApiContext::text(o, QStringLiteral("member_wxid"), true, true),
                 ApiContext::time(o, QStringLiteral("ctime"), false)}});
    }
}
