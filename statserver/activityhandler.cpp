#include "activityhandler.h"

#include "apicontext.h"
#include "apierror.h"
#include "clock.h"
#include "dailyreport.h"
#include "daterange.h"
#include "groupmonths.h"
#include "groupsummary.h"
#include "monitoredgroups.h"
#include "storage.h"
#include "talkmonths.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <tuple>

namespace {

const QLatin1String kDate(Clock::kDateFormat);

QString num(qint64 n)
{
    return QString::number(n);
}

QString laterOf(const QString& a, const QString& b)
{
    return b > a ? b : a;
}

// Group ids of a setGroupStat-like body.
QStringList groupList(const QJsonObject& body)
{
    QStringList ids;
    const QJsonArray arr = ApiContext::array(body, QStringLiteral("group_wxids"));
    for (const QJsonValue& v : arr) {
        if (!v.isString() || v.toString().isEmpty())
            throw ApiError::badParam(QStringLiteral("group_wxids"), QStringLiteral("must hold non-empty texts"));
        ApiContext::checkText(QStringLiteral("group_wxids"), v.toString(), ApiContext::kMaxId);
        ids << v.toString();
    }
    return ids;
}

// A talk report on PostgreSQL: the tables in one statement, so that a request is one round trip
// and holds its row locks only while the statement runs. PostgreSQL runs the parts of a WITH in no
// documented order, so before any of them the report locks its groups' monitoring rows (lk: FOR NO
// KEY UPDATE, in group order); every write part reads input, which needs lk whole (an aggregate)
// before its first row. A group deletion deletes that row first, so a report either commits before
// the deletion deletes anything or finds the group unmonitored and writes nothing for it. Reports
// sharing a group take their turns there (they would wait for each other at the group's totals
// anyway), so a group's rows are written by one report at a time, and the only rows reports of
// different groups share, the member totals, are taken by one part in member order (ids ordered by
// code point, COLLATE "C", as the server's other lockers order them, whatever the database's
// collation). Rows the upsert inserted (xmax = 0; an updated row carries its updater's id) are new
// speakers of their day and, when the member never spoke in the group, of the group's all-time
// figures. The member's month row and total (TalkMonths) take the messages and the day, the
// group's month row (GroupMonths) the messages, and the new day rows widen the members' spans. The
// parts are combined by aggregates, never by joins of the report's records, so a large report
// costs in proportion to its size whatever the planner estimates for the arrays. Records of groups
// the account does not monitor are left out; the groups written come back.
const char* const kTalksOneStatement =
    "WITH lk AS MATERIALIZED (SELECT array_agg(group_wxid) AS groups FROM (SELECT group_wxid FROM act_groups"
    "  WHERE wxid = ?::text AND group_wxid = ANY(?::text[]) ORDER BY group_wxid COLLATE \"C\" FOR NO KEY UPDATE) l),"
    " input AS (SELECT * FROM unnest(?::text[], ?::text[], ?::text[], ?::bigint[], ?::text[], ?::text[])"
    "  AS i (group_wxid, day, member_wxid, n, first_time, last_time)"
    "  WHERE group_wxid = ANY(CAST((SELECT groups FROM lk) AS text[]))),"
    " up AS (INSERT INTO talks (wxid, group_wxid, day, member_wxid, talk_number, first_time, last_time)"
    "  SELECT ?::text, group_wxid, day, member_wxid, n, first_time, last_time FROM input"
    "  ON CONFLICT (wxid, group_wxid, day, member_wxid) DO UPDATE SET"
    "  talk_number = talks.talk_number + excluded.talk_number,"
    "  first_time = CASE WHEN talks.first_time = '' OR (excluded.first_time <> ''"
    "  AND excluded.first_time < talks.first_time) THEN excluded.first_time ELSE talks.first_time END,"
    "  last_time = CASE WHEN excluded.last_time > talks.last_time THEN excluded.last_time ELSE talks.last_time END"
    "  RETURNING group_wxid, day, member_wxid, xmax = 0 AS inserted),"
    " fresh AS (SELECT group_wxid, day, member_wxid FROM up WHERE inserted),"
    " daily AS (INSERT INTO talk_daily (wxid, day, group_wxid, talk_number, talk_people_number)"
    "  SELECT ?::text, day, group_wxid, SUM(n), SUM(c) FROM ("
    "  SELECT day, group_wxid, n, 0 AS c FROM input UNION ALL SELECT day, group_wxid, 0, 1 FROM fresh) x"
    "  GROUP BY day, group_wxid ORDER BY day, group_wxid"
    "  ON CONFLICT (wxid, day, group_wxid) DO UPDATE SET talk_number = talk_daily.talk_number + excluded.talk_number,"
    "  talk_people_number = talk_daily.talk_people_number + excluded.talk_people_number),"
    " gmonths AS (INSERT INTO group_months (wxid, group_wxid, month, talk_number, in_number, out_number, member_max)"
    "  SELECT ?::text, group_wxid, substr(day, 1, 7), SUM(n), 0, 0, 0 FROM input GROUP BY 2, 3 ORDER BY 2, 3"
    "  ON CONFLICT (wxid, group_wxid, month) DO UPDATE SET talk_number = group_months.talk_number + excluded.talk_number),"
    " months AS (INSERT INTO talk_months (wxid, member_wxid, month, group_wxid, talk_number, day_bits)"
    "  SELECT ?::text, member_wxid, substr(day, 1, 7), group_wxid, SUM(n),"
    "  bit_or(CAST(1 AS BIGINT) << (CAST(substr(day, 9, 2) AS INTEGER) - 1)) FROM input"
    "  GROUP BY member_wxid, substr(day, 1, 7), group_wxid ORDER BY 2, 3, 4"
    "  ON CONFLICT (wxid, member_wxid, month, group_wxid) DO UPDATE SET"
    "  talk_number = talk_months.talk_number + excluded.talk_number,"
    "  day_bits = talk_months.day_bits | excluded.day_bits),"
    " totals AS (INSERT INTO member_totals (wxid, member_wxid, talk_number)"
    "  SELECT ?::text, member_wxid, SUM(n) FROM input GROUP BY member_wxid ORDER BY member_wxid COLLATE \"C\""
    "  ON CONFLICT (wxid, member_wxid) DO UPDATE SET talk_number = member_totals.talk_number + excluded.talk_number),"
    " spans AS (INSERT INTO talk_spans (wxid, group_wxid, member_wxid, first_day, last_day)"
    "  SELECT ?::text, group_wxid, member_wxid, MIN(day), MAX(day) FROM fresh GROUP BY 2, 3 ORDER BY 2, 3"
    "  ON CONFLICT (wxid, group_wxid, member_wxid) DO UPDATE SET"
    "  first_day = LEAST(talk_spans.first_day, excluded.first_day), last_day = GREATEST(talk_spans.last_day, excluded.last_day)"
    "  WHERE excluded.first_day < talk_spans.first_day OR excluded.last_day > talk_spans.last_day),"
    " members AS (INSERT INTO talk_members (wxid, group_wxid, member_wxid)"
    "  SELECT DISTINCT ?::text, group_wxid, member_wxid FROM fresh ORDER BY 2, 3"
    "  ON CONFLICT (wxid, group_wxid, member_wxid) DO NOTHING RETURNING group_wxid)"
    " INSERT INTO talk_totals (wxid, group_wxid, talk_number, talk_people_number, in_number, out_number)"
    " SELECT ?::text, group_wxid, SUM(n), SUM(c), 0, 0 FROM ("
    " SELECT group_wxid, n, 0 AS c FROM input UNION ALL SELECT group_wxid, 0, 1 FROM members) x"
    " GROUP BY group_wxid ORDER BY group_wxid"
    " ON CONFLICT (wxid, group_wxid) DO UPDATE SET talk_number = talk_totals.talk_number + excluded.talk_number,"
    " talk_people_number = talk_totals.talk_people_number + excluded.talk_people_number RETURNING group_wxid";

// All-time joins (source "group") and leaves of a group, kept beside its talk totals, and
// those of the day's month.
void addTotals(Storage& db, const QString& wxid, const QString& group, const QString& day, int in, int out)
{
    GroupMonths::addEvents(db, wxid, group, day, in, out);
    db.exec(QStringLiteral("INSERT INTO talk_totals (wxid, group_wxid, talk_number, talk_people_number, in_number,"
                           " out_number) VALUES (?, ?, 0, 0, ?, ?) ON CONFLICT (wxid, group_wxid) DO UPDATE SET"
                           " in_number = talk_totals.in_number + excluded.in_number,"
                           " out_number = talk_totals.out_number + excluded.out_number"),
            {wxid, group, in, out});
}

// Live reports count only for groups the account monitors for that kind (activity or
// invitations): a report that raced a cancel is refused with the code the client's outbox
// drops instead of retrying. Read inside the write; on PostgreSQL the row stays locked until
// the write commits (a deletion deletes it first, so it waits for the write or the write finds
// no row), and reports of the group, the talk report too, take their turns there before they
// touch the group's rows.
bool monitoredFor(Storage& db, const QString& wxid, const QString& group, bool invitations)
{
    QString sql = invitations ? QStringLiteral("SELECT 1 FROM inv_groups WHERE wxid = ? AND group_wxid = ?")
                              : QStringLiteral("SELECT 1 FROM act_groups WHERE wxid = ? AND group_wxid = ?");
    if (db.dialect() == Storage::Dialect::Postgres)
        sql += QLatin1String(" FOR NO KEY UPDATE");
    return !db.select(sql, {wxid, group}).isEmpty();
}

void requireMonitored(Storage& db, const QString& wxid, const QString& group, bool invitations)
{
    if (!monitoredFor(db, wxid, group, invitations))
        throw ApiError::badParam(QStringLiteral("group_wxid"), invitations ? QStringLiteral("not monitored for invitations")
                                                                           : QStringLiteral("not monitored for activity"));
}

} // namespace

QJsonObject ActivityHandler::setGroupStat(ApiContext& ctx)
{
    const QJsonObject body = ctx.bodyObject();
    ctx.checkBodyWxid(body);
    const QString today = ctx.clock.today().toString(kDate);
    const QStringList ids = groupList(body);
    // Numbers only order the groups: one look at the highest, then one multi-row insert
    // (already monitored groups keep theirs, leaving gaps).
    const Rows top = ctx.db.select(QStringLiteral("SELECT COALESCE(MAX(seq), 0) FROM act_groups WHERE wxid = ?"),
                                   {ctx.account});
    qint64 seq = top.isEmpty() ? 0 : top.first().at(0).toLongLong();
    QVariantList rows;
    QSet<QString> seen;
    for (const QString& g : ids) {
        if (seen.contains(g))
            continue;
        seen.insert(g);
        rows << ctx.account << g << today << ++seq;
    }
    ctx.db.execValues(QStringLiteral("INSERT INTO act_groups (wxid, group_wxid, start_date, seq)"), 4, rows,
                      QStringLiteral("ON CONFLICT (wxid, group_wxid) DO NOTHING"));
    return {};
}

QJsonObject ActivityHandler::deleteGroupStat(ApiContext& ctx)
{
    const QJsonObject body = ctx.bodyObject();
    ctx.checkBodyWxid(body);
    const QString g = ApiContext::text(body, QStringLiteral("group_wxid"), true, true);
    static const char* const tables[] = {"act_groups", "member_counts", "talks", "talk_daily", "group_months", "talk_members",
                                         "talk_totals", "leaves",
                                         "h_group_daily", "h_members", "h_member_daily", "h_leaves", "h_joins"};
    // The monitoring row goes first: live reports of the group hold it until they commit (see
    // monitoredFor), so each either commits before any row is deleted here or writes nothing.
    for (const char* t : tables) {
        // The month rows and totals where a talk report takes them: after the day rows.
        if (qstrcmp(t, "talk_members") == 0)
            TalkMonths::dropGroup(ctx.db, ctx.account, g);
        ctx.db.exec(QStringLiteral("DELETE FROM %1 WHERE wxid = ? AND group_wxid = ?").arg(QLatin1String(t)),
                    {ctx.account, g});
    }
    // Joins reported for invitation statistics stay with those.
    ctx.db.exec(QStringLiteral("DELETE FROM joins WHERE wxid = ? AND group_wxid = ? AND source = 'group'"),
                {ctx.account, g});
    return {};
}

QJsonObject ActivityHandler::groups(ApiContext& ctx)
{
    ctx.checkQueryWxid();
    QJsonArray data;
    for (const MonitoredGroups::Group& g : MonitoredGroups::read(ctx.db, ctx.account))
        data.append(QJsonObject{{QStringLiteral("group_wxid"), g.wxid},
                                {QStringLiteral("group_name"), g.name},
                                {QStringLiteral("start_date"), Clock::dateText(g.start)}});
    return {{QStringLiteral("data"), data}};
}

QJsonObject ActivityHandler::memberNumber(ApiContext& ctx)
{
    const QJsonObject body = ctx.bodyObject();
    ctx.checkBodyWxid(body);
    const QJsonArray arr = ApiContext::array(body, QStringLiteral("data"));
    struct Item { QString group, name; qint64 n; };
    QVector<Item> items;
    for (const QJsonValue& v : arr) {
        if (!v.isObject())
            throw ApiError::badParam(QStringLiteral("data"), QStringLiteral("must hold objects"));
        const QJsonObject o = v.toObject();
        items.append({ApiContext::text(o, QStringLiteral("group_wxid"), true, true),
                      ApiContext::text(o, QStringLiteral("group_name"), false, false, ApiContext::kMaxName),
                      ApiContext::integer(o, QStringLiteral("member_number"), true, 0, 1000000)});
    }
    const QString today = ctx.clock.today().toString(kDate);
    // Groups in order, as a talk report locks them (the last count of a group still wins).
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.group < b.group; });
    // Counts of unmonitored groups are left out; a report of none but those is refused.
    QVector<Item> kept;
    for (const Item& it : qAsConst(items))
        if (monitoredFor(ctx.db, ctx.account, it.group, false))
            kept.append(it);
    if (kept.isEmpty() && !items.isEmpty())
        requireMonitored(ctx.db, ctx.account, items.first().group, false);
    for (const Item& it : qAsConst(kept)) {
        ctx.db.exec(QStringLiteral("INSERT INTO group_names (wxid, group_wxid, group_name) VALUES (?, ?, ?)"
                                   " ON CONFLICT (wxid, group_wxid) DO UPDATE SET group_name = excluded.group_name"),
                    {ctx.account, it.group, it.name});
        ctx.db.exec(QStringLiteral("INSERT INTO member_counts (wxid, group_wxid, day, member_number) VALUES (?, ?, ?, ?)"
                                   " ON CONFLICT (wxid, group_wxid, day) DO UPDATE SET member_number = excluded.member_number"),
                    {ctx.account, it.group, today, it.n});
        GroupMonths::countStored(ctx.db, ctx.account, it.group, today);
    }
    return {{QStringLiteral("data"), QJsonObject()}};
}

QJsonObject ActivityHandler::invite(ApiContext& ctx)
{
    const QJsonObject body = ctx.bodyObject();
    ctx.checkBodyWxid(body);
    const QString g = ApiContext::text(body, QStringLiteral("group_wxid"), true, true);
    const QString m = ApiContext::text(body, QStringLiteral("member_wxid"), true, true);
    const QString inviter = ApiContext::text(body, QStringLiteral("invite_wxid"), false, false);
    const QString source = ApiContext::text(body, QStringLiteral("source"), true, true);
    if (source != QLatin1String("group") && source != QLatin1String("invite"))
        throw ApiError::badParam(QStringLiteral("source"), QStringLiteral("must be group or invite"));
    requireMonitored(ctx.db, ctx.account, g, source == QLatin1String("invite"));
    const QString day = ctx.clock.today().toString(kDate);
    ctx.db.exec(QStringLiteral("INSERT INTO joins (wxid, group_wxid, day, member_wxid, invite_wxid, source, ctime)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {ctx.account, g, day, m, inviter, source, ctx.clock.nowText()});
    if (source == QLatin1String("group"))
        addTotals(ctx.db, ctx.account, g, day, 1, 0);
    return {{QStringLiteral("data"), QJsonObject()}};
}

QJsonObject ActivityHandler::out(ApiContext& ctx)
{
    const QJsonObject body = ctx.bodyObject();
    ctx.checkBodyWxid(body);
    const QString g = ApiContext::text(body, QStringLiteral("group_wxid"), true, true);
    const QString m = ApiContext::text(body, QStringLiteral("member_wxid"), true, true);
    const QString name = ApiContext::text(body, QStringLiteral("member_name"), false, false, ApiContext::kMaxName);
    requireMonitored(ctx.db, ctx.account, g, false);
    const QString day = ctx.clock.today().toString(kDate);
    ctx.db.exec(QStringLiteral("INSERT INTO leaves (wxid, group_wxid, day, member_wxid, member_name, ctime)"
                               " VALUES (?, ?, ?, ?, ?, ?)"),
                {ctx.account, g, day, m, name, ctx.clock.nowText()});
    addTotals(ctx.db, ctx.account, g, day, 0, 1);
    return {{QStringLiteral("data"), QJsonObject()}};
}

std::shared_ptr<void> ActivityHandler::prepareTalk(ApiContext& ctx)
{
    const QJsonObject body = ctx.bodyObject();
    ctx.checkBodyWxid(body);
    if (body.contains(QStringLiteral("date")))
        ApiContext::date(body, QStringLiteral("date"));
    const QJsonArray arr = ApiContext::array(body, QStringLiteral("data"));
    auto records = std::make_shared<QVector<TalkRecord>>();
    records->reserve(arr.size());
    for (const QJsonValue& v : arr) {
        if (!v.isObject())
            throw ApiError::badParam(QStringLiteral("data"), QStringLiteral("must hold objects"));
        const QJsonObject o = v.toObject();
        // A date in its fixed layout is its own canonical text.
        const QString day = ApiContext::text(o, QStringLiteral("date"), true, true);
        if (!Clock::parseDate(day).isValid())
            throw ApiError::badParam(QStringLiteral("date"), QStringLiteral("must be yyyy-MM-dd"));
        records->append({ApiContext::text(o, QStringLiteral("group_wxid"), true, true), day,
                         ApiContext::text(o, QStringLiteral("member_wxid"), true, true),
                         ApiContext::integer(o, QStringLiteral("talk_number"), true, 0, 100000000),
                         ApiContext::time(o, QStringLiteral("first_talk_time"), true),
                         ApiContext::time(o, QStringLiteral("last_talk_time"), true)});
    }
    // One row per key, in key order, so that concurrent batches lock rows alike.
    auto less = [](const TalkRecord& a, const TalkRecord& b) {
        if (a.group != b.group)
            return a.group < b.group;
        if (a.day != b.day)
            return a.day < b.day;
        return a.member < b.member;
    };
    std::stable_sort(records->begin(), records->end(), less);
    int out = 0;
    for (int i = 0; i < records->size(); ++i) {
        const TalkRecord& r = records->at(i);
        if (out > 0 && !less((*records)[out - 1], r)) {
            TalkRecord& a = (*records)[out - 1];
            a.number += r.number;
            if (!r.first.isEmpty() && (a.first.isEmpty() || r.first < a.first))
                a.first = r.first;
            if (r.last > a.last)
                a.last = r.last;
        } else {
            (*records)[out++] = r;
        }
    }
    records->resize(out);
    return records;
}

QJsonObject ActivityHandler::talk(ApiContext& ctx)
{
    if (!ctx.prepared)
        ctx.prepared = prepareTalk(ctx);
    storeTalks(ctx.db, ctx.account, *std::static_pointer_cast<QVector<TalkRecord>>(ctx.prepared));
    return {};
}

void ActivityHandler::storeTalks(Storage& db, const QString& wxid, const QVector<TalkRecord>& records)
{
    QVariantList rows;
    rows.reserve(records.size() * 7);
    for (const TalkRecord& r : records) {
        // A record without messages changes nothing; keeping it out keeps every row a speaker.
        if (r.number <= 0)
            continue;
        rows << wxid << r.group << r.day << r.member << r.number << r.first << r.last;
    }
    if (rows.isEmpty())
        return;
    const QString notMonitored = QStringLiteral("not monitored for activity");
    if (db.dialect() == Storage::Dialect::Postgres) {
        QVariantList groups; // distinct, the records being in group order
        for (int i = 1; i < rows.size(); i += 7)
            if (groups.isEmpty() || groups.last() != rows.at(i))
                groups << rows.at(i);
        QVariantList binds{wxid, Storage::arrayLiteral(groups, 1, 0, true)};
        for (int c = 1; c < 7; ++c)
            binds << Storage::arrayLiteral(rows, 7, c, c != 4);
        binds << wxid << wxid << wxid << wxid << wxid << wxid << wxid << wxid;
        // Nothing written: every group of the report is unmonitored (a report that raced a
        // cancel), refused so that the client drops it.
        if (db.select(QLatin1String(kTalksOneStatement), binds).isEmpty())
            throw ApiError::badParam(QStringLiteral("group_wxid"), notMonitored);
        return;
    }
    // Records of unmonitored groups are left out, read inside the write so that a report
    // racing a cancel cannot slip in after the deletion.
    QSet<QString> monitored;
    for (const QVariantList& r : db.select(QStringLiteral("SELECT group_wxid FROM act_groups WHERE wxid = ?"), {wxid}))
        monitored.insert(r.at(0).toString());
    QVector<TalkRecord> kept;
    kept.reserve(records.size());
    for (const TalkRecord& r : records)
        if (r.number > 0 && monitored.contains(r.group))
            kept.append(r);
    if (kept.isEmpty())
        throw ApiError::badParam(QStringLiteral("group_wxid"), notMonitored);
    if (kept.size() * 7 != rows.size()) {
        rows.clear();
        for (const TalkRecord& r : qAsConst(kept))
            rows << wxid << r.group << r.day << r.member << r.number << r.first << r.last;
    }
    const QString text = QStringLiteral("text"), bigint = QStringLiteral("bigint");
    // The upsert returns each row's new total: equal to what this batch added exactly when the
    // row is new (every added number is positive). Exact under concurrency, as the upsert
    // waits for a competing insert of the same key.
    const Rows returned = db.insertBatch(
        QStringLiteral("talks"),
        {QStringLiteral("wxid"), QStringLiteral("group_wxid"), QStringLiteral("day"), QStringLiteral("member_wxid"),
         QStringLiteral("talk_number"), QStringLiteral("first_time"), QStringLiteral("last_time")},
        {text, text, text, text, bigint, text, text}, rows,
        QStringLiteral("ON CONFLICT (wxid, group_wxid, day, member_wxid) DO UPDATE SET"
                       " talk_number = talks.talk_number + excluded.talk_number,"
                       " first_time = CASE WHEN talks.first_time = '' OR (excluded.first_time <> ''"
                       " AND excluded.first_time < talks.first_time) THEN excluded.first_time"
                       " ELSE talks.first_time END,"
                       " last_time = CASE WHEN excluded.last_time > talks.last_time THEN excluded.last_time"
                       " ELSE talks.last_time END"
                       " RETURNING group_wxid, day, member_wxid, talk_number"));
    QHash<QString, qint64> added; // "group\nday\nmember" -> number of this batch
    added.reserve(kept.size());
    for (const TalkRecord& r : qAsConst(kept))
        if (r.number > 0)
            added.insert(r.group + QLatin1Char('\n') + r.day + QLatin1Char('\n') + r.member, r.number);

    // Per (group, day): messages and new speakers, kept beside the member rows so that the
    // summaries read one row per group and day.
    QMap<QPair<QString, QString>, QPair<qint64, qint64>> daily;
    for (const TalkRecord& r : qAsConst(kept))
        if (r.number > 0)
            daily[{r.group, r.day}].first += r.number;
    QVariantList newSpeakers;
    QVector<QPair<QString, QPair<QString, QString>>> newDays; // (group, (day, member)) of new day rows
    QSet<QPair<QString, QString>> seen;
    for (const QVariantList& r : returned) {
        const QString g = r.at(0).toString(), day = r.at(1).toString(), m = r.at(2).toString();
        if (r.at(3).toLongLong() != added.value(g + QLatin1Char('\n') + day + QLatin1Char('\n') + m))
            continue;
        daily[{g, day}].second += 1;
        newDays.append({g, {day, m}});
        // The same member may start on several days of one batch: one row each.
        if (!seen.contains({g, m})) {
            seen.insert({g, m});
            newSpeakers << wxid << g << m;
        }
    }
    QVariantList dailyRows;
    for (auto it = daily.cbegin(); it != daily.cend(); ++it)
        dailyRows << wxid << it.key().second << it.key().first << it->first << it->second;
    db.insertBatch(QStringLiteral("talk_daily"),
                   {QStringLiteral("wxid"), QStringLiteral("day"), QStringLiteral("group_wxid"),
                    QStringLiteral("talk_number"), QStringLiteral("talk_people_number")},
                   {text, text, text, bigint, bigint}, dailyRows,
                   QStringLiteral("ON CONFLICT (wxid, day, group_wxid) DO UPDATE SET"
                                  " talk_number = talk_daily.talk_number + excluded.talk_number,"
                                  " talk_people_number = talk_daily.talk_people_number + excluded.talk_people_number"));
    QMap<QPair<QString, QString>, qint64> groupMonths; // (group, month) -> messages
    for (auto it = daily.cbegin(); it != daily.cend(); ++it)
        groupMonths[{it.key().first, TalkMonths::month(it.key().second)}] += it->first;
    QVariantList groupMonthRows;
    for (auto it = groupMonths.cbegin(); it != groupMonths.cend(); ++it)
        groupMonthRows << wxid << it.key().first << it.key().second << *it << 0 << 0 << 0;
    db.insertBatch(QStringLiteral("group_months"),
                   {QStringLiteral("wxid"), QStringLiteral("group_wxid"), QStringLiteral("month"),
                    QStringLiteral("talk_number"), QStringLiteral("in_number"), QStringLiteral("out_number"),
                    QStringLiteral("member_max")},
                   {text, text, text, bigint, bigint, bigint, bigint}, groupMonthRows,
                   QStringLiteral("ON CONFLICT (wxid, group_wxid, month) DO UPDATE SET"
                                  " talk_number = group_months.talk_number + excluded.talk_number"));

    // Each member's month row: the messages added, the day's bit set; and the member's total.
    QMap<std::tuple<QString, QString, QString>, QPair<qint64, qint64>> months; // (member, month, group) ->
    for (const TalkRecord& r : qAsConst(kept)) {
        auto& x = months[std::make_tuple(r.member, TalkMonths::month(r.day), r.group)];
        x.first += r.number;
        x.second |= qint64(1) << (r.day.midRef(8, 2).toInt() - 1);
    }
    QVariantList monthRows;
    for (auto it = months.cbegin(); it != months.cend(); ++it)
        monthRows << wxid << std::get<0>(it.key()) << std::get<1>(it.key()) << std::get<2>(it.key()) << it->first
                  << it->second;
    db.insertBatch(QStringLiteral("talk_months"),
                   {QStringLiteral("wxid"), QStringLiteral("member_wxid"), QStringLiteral("month"),
                    QStringLiteral("group_wxid"), QStringLiteral("talk_number"), QStringLiteral("day_bits")},
                   {text, text, text, text, bigint, bigint}, monthRows,
                   QStringLiteral("ON CONFLICT (wxid, member_wxid, month, group_wxid) DO UPDATE SET"
                                  " talk_number = talk_months.talk_number + excluded.talk_number,"
                                  " day_bits = talk_months.day_bits | excluded.day_bits"));
    QMap<QString, qint64> memberTotals;
    for (const TalkRecord& r : qAsConst(kept))
        memberTotals[r.member] += r.number;
    QVariantList totalRowsOfMembers;
    for (auto it = memberTotals.cbegin(); it != memberTotals.cend(); ++it)
        totalRowsOfMembers << wxid << it.key() << *it;
    db.insertBatch(QStringLiteral("member_totals"),
                   {QStringLiteral("wxid"), QStringLiteral("member_wxid"), QStringLiteral("talk_number")},
                   {text, text, bigint}, totalRowsOfMembers,
                   QStringLiteral("ON CONFLICT (wxid, member_wxid) DO UPDATE SET"
                                  " talk_number = member_totals.talk_number + excluded.talk_number"));
    // Each member's first and last day in the group, widened by the batch's new day rows only
    // (an existing row's day is in the span already); an unchanged span is not written.
    QMap<QPair<QString, QString>, QPair<QString, QString>> spans; // (group, member) -> (first, last)
    for (const auto& day : newDays) {
        auto it = spans.find({day.first, day.second.second});
        const QString& d = day.second.first;
        if (it == spans.end())
            spans.insert({day.first, day.second.second}, {d, d});
        else
            *it = {qMin(it->first, d), qMax(it->second, d)};
    }
    QVariantList spanRows;
    for (auto it = spans.cbegin(); it != spans.cend(); ++it)
        spanRows << wxid << it.key().first << it.key().second << it->first << it->second;
    if (!spanRows.isEmpty())
        db.insertBatch(QStringLiteral("talk_spans"),
                       {QStringLiteral("wxid"), QStringLiteral("group_wxid"), QStringLiteral("member_wxid"),
                        QStringLiteral("first_day"), QStringLiteral("last_day")},
                       {text, text, text, text, text}, spanRows,
                       QStringLiteral("ON CONFLICT (wxid, group_wxid, member_wxid) DO UPDATE SET"
                                      " first_day = min(talk_spans.first_day, excluded.first_day),"
                                      " last_day = max(talk_spans.last_day, excluded.last_day)"
                                      " WHERE excluded.first_day < talk_spans.first_day"
                                      " OR excluded.last_day > talk_spans.last_day"));

    // All-time figures per group: messages, and members who ever spoke.
    QMap<QString, QPair<qint64, qint64>> totals;
    for (auto it = daily.cbegin(); it != daily.cend(); ++it)
        totals[it.key().first].first += it->first;
    const Rows firstTime = db.insertBatch(
        QStringLiteral("talk_members"),
        {QStringLiteral("wxid"), QStringLiteral("group_wxid"), QStringLiteral("member_wxid")}, {text, text, text},
        newSpeakers, QStringLiteral("ON CONFLICT (wxid, group_wxid, member_wxid) DO NOTHING RETURNING group_wxid"));
    for (const QVariantList& r : firstTime)
        totals[r.at(0).toString()].second += 1;
    QVariantList totalRows;
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        totalRows << wxid << it.key() << it->first << it->second;
    db.insertBatch(QStringLiteral("talk_totals"),
                   {QStringLiteral("wxid"), QStringLiteral("group_wxid"), QStringLiteral("talk_number"),
                    QStringLiteral("talk_people_number")},
                   {text, text, bigint, bigint}, totalRows,
                   QStringLiteral("ON CONFLICT (wxid, group_wxid) DO UPDATE SET"
                                  " talk_number = talk_totals.talk_number + excluded.talk_number,"
                                  " talk_people_number = talk_totals.talk_people_number + excluded.talk_people_number"));
}

QJsonObject ActivityHandler::list(ApiContext& ctx)
{
    ctx.checkQueryWxid();
    const DateRange range = DateRange::fromQuery(ctx);
    static const QStringList numeric = {QStringLiteral("member_number"), QStringLiteral("in_number"),
                                        QStringLiteral("out_number"), QStringLiteral("talk_number"),
                                        QStringLiteral("talk_people_number"), QStringLiteral("members_in_range")};
    const QStringList fields = QStringList{QStringLiteral("group_wxid"), QStringLiteral("group_name"),
                                           QStringLiteral("start_date")} + numeric;
    const QString orderText = ctx.queryText(QStringLiteral("order"), false);
    const SortOrder order = SortOrder::parse(orderText, fields, {});
    const QHash<QString, GroupSummary::Figures> sums = GroupSummary::read(ctx.db, ctx.account, range);
    QVector<QJsonObject> rows;
    for (const MonitoredGroups::Group& g : MonitoredGroups::read(ctx.db, ctx.account)) {
        const GroupSummary::Figures x = sums.value(g.wxid);
        rows.append(QJsonObject{{QStringLiteral("group_wxid"), g.wxid},
                                {QStringLiteral("group_name"), g.name},
                                {QStringLiteral("start_date"), Clock::dateText(g.start)},
                                {QStringLiteral("member_number"), num(x.member)},
                                {QStringLiteral("members_in_range"), num(x.membersInRange)},
                                {QStringLiteral("in_number"), num(x.in)},
                                {QStringLiteral("out_number"), num(x.out)},
                                {QStringLiteral("talk_number"), num(x.talk)},
                                {QStringLiteral("talk_people_number"), num(x.people)}});
    }
    if (!order.field.isEmpty())
        sortJsonRows(rows, order, numeric);
    return {{QStringLiteral("data"), toJsonArray(rows)}};
}

QJsonObject ActivityHandler::daily(ApiContext& ctx)
{
    ctx.checkQueryWxid();
    QDate s = ctx.queryDate(QStringLiteral("start_date"));
    QDate e = ctx.queryDate(QStringLiteral("end_date"));
    const QDate today = ctx.clock.today();
    if (s.isValid() != e.isValid())
        throw ApiError::badParam(s.isValid() ? QStringLiteral("end_date") : QStringLiteral("start_date"),
                                 QStringLiteral("missing"));
    if (!s.isValid()) {
        s = today.addDays(-6);
        e = today;
    } else if (e < s) {
        throw ApiError::badParam(QStringLiteral("end_date"), QStringLiteral("before start_date"));
    }
    const SortOrder order = SortOrder::parse(ctx.queryText(QStringLiteral("order"), false),
                                             DailyReport::orderFields(), {QStringLiteral("stat_date"), false});
    const QString name = ctx.queryText(QStringLiteral("group_name"), false, ApiContext::kMaxName);
    const int page = ctx.queryInt(QStringLiteral("page"), 1, 1, 1000);
    const int pagesize = ctx.queryInt(QStringLiteral("pagesize"), 40, 1, 1000);

    int total = 0;
    const QVector<DailyReport::Row> rows = DailyReport::build(ctx.db, ctx.account, s, e, today, name, order.field,
                                                              order.desc, (page - 1) * pagesize, pagesize, &total);
    QJsonArray data;
    for (const DailyReport::Row& r : rows) {
        data.append(QJsonObject{{QStringLiteral("date"), r.date.toString(kDate)},
                                {QStringLiteral("group_wxid"), r.groupWxid},
                                {QStringLiteral("group_name"), r.groupName},
                                {QStringLiteral("member_number"), num(r.memberNumber)},
                                {QStringLiteral("in_number"), num(r.inNumber)},
                                {QStringLiteral("out_number"), num(r.outNumber)},
                                {QStringLiteral("talk_number"), num(r.talkNumber)},
                                {QStringLiteral("talk_people_number"), num(r.talkPeopleNumber)}});
    }
    const int numPages = (total + pagesize - 1) / pagesize;
    return {{QStringLiteral("data"), data},
            {QStringLiteral("pager"), QJsonObject{{QStringLiteral("page"), page},
                                                  {QStringLiteral("numPages"), numPages},
                                                  {QStringLiteral("total"), total}}}};
}

QJsonObject ActivityHandler::memberData(ApiContext& ctx)
{
    ctx.checkQueryWxid();
    const QString g = ctx.queryText(QStringLiteral("group_wxid"), true);
    const DateRange range = DateRange::fromQuery(ctx);
    static const QStringList numeric = {QStringLiteral("talk_number"), QStringLiteral("active_day_number")};
    const QStringList fields = QStringList{QStringLiteral("member_wxid"), QStringLiteral("last_talk_time"),
                                           QStringLiteral("in_time")} + numeric;
    const SortOrder order = SortOrder::parse(ctx.queryText(QStringLiteral("order"), false), fields,
                                             {QStringLiteral("talk_number"), true});
    const QString s = range.startText(), e = range.endText();
    const QString& w = ctx.account;
    // Times of the range bounds: the last talk time must fall inside the range's days.
    const QString sT = s + QStringLiteral(" 00:00:00"), eT = e + QStringLiteral(" 23:59:59");

    struct M { qint64 talk = 0, days = 0; QString last, in; bool listed = false; };
    QMap<QString, M> ms;
    for (const QVariantList& r : ctx.db.select(QStringLiteral(
             "SELECT member_wxid, SUM(talk_number), MAX(last_time) FROM talks"
             " WHERE wxid = ? AND group_wxid = ? AND day BETWEEN ? AND ? GROUP BY member_wxid"), {w, g, s, e})) {
        M& m = ms[r.at(0).toString()];
        m.talk += r.at(1).toLongLong();
        m.last = laterOf(m.last, r.at(2).toString());
        m.listed = m.listed || m.talk > 0;
    }
    for (const QVariantList& r : ctx.db.select(QStringLiteral(
             "SELECT member_wxid, SUM(talk_number) FROM h_member_daily"
             " WHERE wxid = ? AND group_wxid = ? AND day BETWEEN ? AND ? GROUP BY member_wxid"), {w, g, s, e})) {
        M& m = ms[r.at(0).toString()];
        m.talk += r.at(1).toLongLong();
        m.listed = m.listed || m.talk > 0;
    }
    for (const QVariantList& r : ctx.db.select(QStringLiteral(
             "SELECT member_wxid, COUNT(DISTINCT day) FROM ("
             " SELECT member_wxid, day FROM talks WHERE wxid = ? AND group_wxid = ? AND day BETWEEN ? AND ?"
             " UNION ALL"
             " SELECT member_wxid, day FROM h_member_daily WHERE wxid = ? AND group_wxid = ? AND day BETWEEN ? AND ?"
             " AND talk_number > 0) u GROUP BY member_wxid"), {w, g, s, e, w, g, s, e}))
        ms[r.at(0).toString()].days = r.at(1).toLongLong();
    for (const QVariantList& r : ctx.db.select(QStringLiteral(
             "SELECT member_wxid, last_talk_time, in_time FROM h_members WHERE wxid = ? AND group_wxid = ?"), {w, g})) {
        const QString last = r.at(1).toString();
        auto it = ms.find(r.at(0).toString());
        if (!last.isEmpty() && last >= sT && last <= eT && it != ms.end())
            it->last = laterOf(it->last, last);
        if (!r.at(2).toString().isEmpty()) {
            M& m = ms[r.at(0).toString()];
            m.in = laterOf(m.in, r.at(2).toString());
            m.listed = m.listed || (r.at(2).toString() >= sT && r.at(2).toString() <= eT);
        }
    }
    // Joins: the latest of any time; a join inside the range lists the member.
    for (const QVariantList& r : ctx.db.select(QStringLiteral(
             "SELECT member_wxid, MAX(ctime), SUM(CASE WHEN day BETWEEN ? AND ? THEN 1 ELSE 0 END) FROM ("
             " SELECT member_wxid, ctime, day FROM joins WHERE wxid = ? AND group_wxid = ? AND source = 'group'"
             " UNION ALL SELECT member_wxid, ctime, day FROM h_joins WHERE wxid = ? AND group_wxid = ?) u"
             " GROUP BY member_wxid"), {s, e, w, g, w, g})) {
        M& m = ms[r.at(0).toString()];
        m.in = laterOf(m.in, r.at(1).toString());
        m.listed = m.listed || r.at(2).toLongLong() > 0;
    }

    QVector<QJsonObject> rows;
    for (auto it = ms.cbegin(); it != ms.cend(); ++it) {
        if (!it->listed)
            continue;
        rows.append(QJsonObject{{QStringLiteral("member_wxid"), it.key()},
                                {QStringLiteral("talk_number"), num(it->talk)},
                                {QStringLiteral("active_day_number"), num(it->days)},
                                {QStringLiteral("last_talk_time"), it->last},
                                {QStringLiteral("in_time"), it->in}});
    }
    sortJsonRows(rows, order, numeric);
    return {{QStringLiteral("data"), toJsonArray(rows)}};
}

QJsonObject ActivityHandler::inviteList(ApiContext& ctx)
{
    ctx.checkQueryWxid();
    const QString g = ctx.queryText(QStringLiteral("group_wxid"), true);
    const DateRange range = DateRange::fromQuery(ctx);
    const QString s = range.startText(), e = range.endText();
    QJsonArray data;
    for (const QVariantList& r : ctx.db.select(QStringLiteral(
             "SELECT member_wxid, invite_wxid, ctime FROM joins WHERE wxid = ? AND group_wxid = ? AND source = 'group'"
             " AND day BETWEEN ? AND ? UNION"
             " SELECT member_wxid, invite_wxid, ctime FROM h_joins WHERE wxid = ? AND group_wxid = ?"
             " AND day BETWEEN ? AND ? ORDER BY 3, 1"), {ctx.account, g, s, e, ctx.account, g, s, e})) {
        data.append(QJsonObject{{QStringLiteral("member_wxid"), r.at(0).toString()},
                                {QStringLiteral("invite_wxid"), r.at(1).toString()},
                                {QStringLiteral("in_time"), r.at(2).toString()}});
    }
    return {{QStringLiteral("data"), data}};
}

QJsonObject ActivityHandler::outList(ApiContext& ctx)
{
    ctx.checkQueryWxid();
    const QString g = ctx.queryText(QStringLiteral("group_wxid"), true);
    const DateRange range = DateRange::fromQuery(ctx);
    const QString s = range.startText(), e = range.endText();
    QJsonArray data;
    for (const QVariantList& r : ctx.db.select(QStringLiteral(
             "SELECT member_wxid, member_name, ctime FROM leaves WHERE wxid = ? AND group_wxid = ?"
             " AND day BETWEEN ? AND ? UNION"
             " SELECT member_wxid, '', ctime FROM h_leaves WHERE wxid = ? AND group_wxid = ?"
             " AND day BETWEEN ? AND ? ORDER BY 3, 1"), {ctx.account, g, s, e, ctx.account, g, s, e})) {
        data.append(QJsonObject{{QStringLiteral("member_wxid"), r.at(0).toString()},
                                {QStringLiteral("member_name"), r.at(1).toString()},
                                {QStringLiteral("out_time"), r.at(2).toString()}});
    }
    return {{QStringLiteral("data"), data}};
}
