// One set of figures: for a small account with live reports and uploaded history on both sides
// of the monitoring start, every range agrees between /group-stat/list, /daily, /memberData,
// the export rows and the report's /hand/api/daily and /hand/api/top; over months of member
// rows, the figures read from the month summary are those of the rows.

#include "backends.h"
#include "reportentry.h"

#include <QHash>
#include <QProcess>
#include <QSet>
#include <QtTest>

namespace {

// Each backend's server is started with this value after --report-key, and reportSession gets the
// same value in agree and fromMonths when the cookie for the /hand/api requests is made.
const QString kKey = QStringLiteral("figures-key-0123456789abcdef-ABCDEFGHIJ");

// Monitoring began 2026-06-10 (five days before the server's today, 2026-06-15).
// g1: live talks, a join and a leave; uploaded group days and member days that agree, one of
//     them on the start day; more speakers than members.
// g2: uploaded group days only (no member rows), before and after the start, with a busiest
//     day of 8 speakers in a group of 6; one live talk.
// g3: live only.
const char* const kSteps = R"([
 ["POST","/group-stat/setGroupStat",{"wxid":"$W","group_wxids":["g1","g2","g3"]}],
 ["POST","/group-stat/memberNumber",{"wxid":"$W","data":[{"group_wxid":"g1","group_name":"Alpha","member_number":3},
  {"group_wxid":"g2","group_name":"Beta","member_number":20},{"group_wxid":"g3","group_name":"Gamma","member_number":10}]}],
 ["POST","/group-stat/talk",{"wxid":"$W","data":[
  {"date":"2026-06-10","group_wxid":"g1","member_wxid":"m1","talk_number":4,"first_talk_time":"","last_talk_time":""},
  {"date":"2026-06-12","group_wxid":"g1","member_wxid":"m2","talk_number":2,"first_talk_time":"","last_talk_time":""},
  {"date":"2026-06-15","group_wxid":"g1","member_wxid":"m1","talk_number":3,"first_talk_time":"","last_talk_time":""},
  {"date":"2026-06-15","group_wxid":"g1","member_wxid":"m3","talk_number":1,"first_talk_time":"","last_talk_time":""},
  {"date":"2026-06-13","group_wxid":"g2","member_wxid":"m1","talk_number":2,"first_talk_time":"","last_talk_time":""},
  {"date":"2026-06-11","group_wxid":"g3","member_wxid":"m5","talk_number":5,"first_talk_time":"","last_talk_time":""},
  {"date":"2026-06-14","group_wxid":"g3","member_wxid":"m6","talk_number":2,"first_talk_time":"","last_talk_time":""},
  {"date":"2026-06-15","group_wxid":"g3","member_wxid":"m7","talk_number":6,"first_talk_time":"","last_talk_time":""},
  {"date":"2026-06-15","group_wxid":"g3","member_wxid":"m5","talk_number":1,"first_talk_time":"","last_talk_time":""}]}],
 ["POST","/group-stat/invite",{"wxid":"$W","group_wxid":"g1","member_wxid":"m8","invite_wxid":"m1","source":"group"}],
 ["POST","/group-stat/invite",{"wxid":"$W","group_wxid":"g3","member_wxid":"m9","invite_wxid":"","source":"group"}],
 ["POST","/group-stat/out",{"wxid":"$W","group_wxid":"g1","member_wxid":"m2","member_name":""}],
 ["POST","/sync-data/addTask?wxid=$W&type=group_stat",[
  {"source_type":"group","data_type":"group_daily","group_wxid":"g1","data":[
   {"date":"2026-06-01","member_number":"3","in_number":"1","out_number":"0","talk_number":"5","talk_people_number":"2"},
   {"date":"2026-06-03","member_number":"3","in_number":"0","out_number":"1","talk_number":"2","talk_people_number":"1"},
   {"date":"2026-06-09","member_number":"3","in_number":"0","out_number":"0","talk_number":"3","talk_people_number":"2"},
   {"date":"2026-06-10","member_number":"3","in_number":"0","out_number":"0","talk_number":"1","talk_people_number":"1"}]},
  {"source_type":"group","data_type":"member_daily","group_wxid":"g1","data":[{"member_wxid":"m1","in_time":"",
   "first_talk_time":"","last_talk_time":"","dailys":[{"date":"2026-06-01","talk_number":"3"},{"date":"2026-06-09","talk_number":"2"}]}]},
  {"source_type":"group","data_type":"member_daily","group_wxid":"g1","data":[{"member_wxid":"m4","in_time":"2026-06-01 10:00:00",
   "first_talk_time":"","last_talk_time":"","dailys":[{"date":"2026-06-01","talk_number":"2"},{"date":"2026-06-03","talk_number":"2"},
   {"date":"2026-06-09","talk_number":"1"},{"date":"2026-06-10","talk_number":"1"}]}]},
  {"source_type":"group","data_type":"group_daily","group_wxid":"g2","data":[
   {"date":"2026-06-05","member_number":"6","in_number":"2","out_number":"1","talk_number":"40","talk_people_number":"8"},
   {"date":"2026-06-06","member_number":"6","in_number":"0","out_number":"0","talk_number":"10","talk_people_number":"3"},
   {"date":"2026-06-11","member_number":"6","in_number":"1","out_number":"0","talk_number":"7","talk_people_number":"4"}]}]]
])";

// Expected start_date of each group in /group-stat/list. g1 and g2 begin on their earliest
// uploaded day. g3 has only live rows, so it begins at the monitoring start. agree also uses these
// dates to work out how many daily rows each group should have.
const QHash<QString, QString> kStart = {{QStringLiteral("g1"), QStringLiteral("2026-06-01")},
                                        {QStringLiteral("g2"), QStringLiteral("2026-06-05")},
                                        {QStringLiteral("g3"), QStringLiteral("2026-06-10")}};
// Groups whose uploaded history has member rows for all of its messages.
const QStringList kMemberRowsComplete = {QStringLiteral("g1"), QStringLiteral("g3")};

// One group's figures for one day, in the form that both /group-stat/daily and the export give
// them. Its fields are in the same order as the export's columns 1 to 6.
struct DayRow
{
    QString date;
    // member, in, out, talk and people are filled from member_number, in_number, out_number,
    // talk_number and talk_people_number.
    qint64 member = 0, in = 0, out = 0, talk = 0, people = 0;
    // Every field is compared, so QVector<DayRow> equality in agree fails if the export differs
    // from the paged rows in any one figure of any day.
    bool operator==(const DayRow& o) const
    {
        return date == o.date && member == o.member && in == o.in && out == o.out && talk == o.talk
               && people == o.people;
    }
};

// The server may send a figure either as a JSON string or as a number, and this reads both. For
// example "5" and 5 both give 5. A non-numeric string or a null gives 0.
qint64 n(const QJsonValue& v)
{
    return v.isString() ? v.toString().toLongLong() : qint64(v.toDouble());
}

// The group months and member spans kept by the server are those of the rows; /group-stat/list
// over [start, end] gives each monitored group's messages, joins, leaves and members present of
// the rows (no uploaded group days in the month data set).
void checkGroupFigures(StorePeek& store, StatClient& client, const QString& w, const QString& start, const QString& end)
{
    // Per-group totals worked out from the store. talk, in and out are summed, while max holds the
    // largest member_number of any day.
    struct G { qint64 talk = 0, in = 0, out = 0, max = 0; };
    // Keyed by group and month taken from the day's first seven characters, for example "g1
    // 2026-03". Every group month with a row in any of the four tables gets an entry, even one
    // whose figures are all zero.
    QMap<QString, G> months; // "group month"
    // Keyed by group alone, and filled only from days inside [start, end]. ISO dates compare in
    // date order as strings, so the plain string comparison works.
    QMap<QString, G> inRange;
    // Each store row goes into its month bucket, and into the group's range bucket when its day
    // falls in the range. The initializer list puts nullptr in place of the range bucket, which
    // the loop then skips.
    auto add = [&](const QVariantList& r, int column) {
        const QString g = r.at(0).toString(), day = r.at(1).toString();
        const qint64 v = r.at(2).toLongLong();
        for (G* x : {&months[g + QLatin1Char(' ') + day.left(7)], day >= start && day <= end ? &inRange[g] : nullptr}) {
            if (!x)
                continue;
            // Member counts are not added up; each bucket keeps the highest daily count, which is
            // what group_months stores as member_max.
            if (column == 3)
                x->max = qMax(x->max, v);
            else
                (column == 0 ? x->talk : column == 1 ? x->in : x->out) += v;
        }
    };
    // The order of these queries gives the column index that add() uses. Each join and leave row
    // counts as 1. Joins count only with source 'group', so the 'invite' join that monthsMigrated
    // inserts is left out.
    const QString sqls[] = {
        QStringLiteral("SELECT group_wxid, day, talk_number FROM talks WHERE wxid = '%1'"),
        QStringLiteral("SELECT group_wxid, day, 1 FROM joins WHERE wxid = '%1' AND source = 'group'"),
        QStringLiteral("SELECT group_wxid, day, 1 FROM leaves WHERE wxid = '%1'"),
        QStringLiteral("SELECT group_wxid, day, member_number FROM member_counts WHERE wxid = '%1'")};
    // Uses store rows of every group of the account, monitored or not, since no table here is
    // filtered by act_groups.
    for (int c = 0; c < 4; ++c)
        for (const QVariantList& r : store.select(sqls[c].arg(w)))
            add(r, c);
    QMap<QString, G> stored;
    for (const QVariantList& r : store.select(QStringLiteral(
             "SELECT group_wxid, month, talk_number, in_number, out_number, member_max FROM group_months WHERE wxid = '%1'")
                                                   .arg(w)))
        stored[r.at(0).toString() + QLatin1Char(' ') + r.at(1).toString()] = {r.at(2).toLongLong(), r.at(3).toLongLong(),
                                                                               r.at(4).toLongLong(), r.at(5).toLongLong()};
    // Comparing the key lists first catches a month that is missing from the stored rows or extra
    // in them. After that, the loop only has to compare values.
    QCOMPARE(stored.keys(), months.keys());
    for (auto it = months.cbegin(); it != months.cend(); ++it) {
        const G x = stored.value(it.key());
        // The failure message names the "group month" key that differs.
        QVERIFY2(x.talk == it->talk && x.in == it->in && x.out == it->out && x.max == it->max, qPrintable(it.key()));
    }
    // Spans: each member's first and last day with messages in each group.
    QMap<QString, QPair<QString, QString>> spans;
    // Live talks and uploaded member days with messages are taken together. Uploaded days with 0
    // messages are left out, so a day replaced by an upload of 0 no longer widens a span. UNION
    // ALL is enough here because only MIN and MAX are read.
    for (const QVariantList& r : store.select(QStringLiteral(
             "SELECT group_wxid, member_wxid, MIN(day), MAX(day) FROM (SELECT group_wxid, member_wxid, day FROM talks"
             " WHERE wxid = '%1' UNION ALL SELECT group_wxid, member_wxid, day FROM h_member_daily WHERE wxid = '%1'"
             " AND talk_number > 0) u GROUP BY group_wxid, member_wxid").arg(w)))
        spans.insert(r.at(0).toString() + QLatin1Char(' ') + r.at(1).toString(), {r.at(2).toString(), r.at(3).toString()});
    QMap<QString, QPair<QString, QString>> storedSpans;
    for (const QVariantList& r : store.select(QStringLiteral(
             "SELECT group_wxid, member_wxid, first_day, last_day FROM talk_spans WHERE wxid = '%1'").arg(w)))
        storedSpans.insert(r.at(0).toString() + QLatin1Char(' ') + r.at(1).toString(),
                           {r.at(2).toString(), r.at(3).toString()});
    // QMap equality compares both keys and values, so a stored span that is missing, extra or
    // shifted fails this line.
    QCOMPARE(storedSpans, spans);
    // The member count in force at the range's start counts as present.
    QMap<QString, qint64> atStart;
    // Counts come in ascending day order and each one overwrites the last, so atStart keeps the
    // last count strictly before start. A count on the start day itself belongs to x.max instead.
    for (const QVariantList& r : store.select(QStringLiteral(
             "SELECT group_wxid, day, member_number FROM member_counts WHERE wxid = '%1' AND day < '%2' ORDER BY day").arg(w, start)))
        atStart[r.at(0).toString()] = r.at(2).toLongLong();
    const QJsonArray list = client.get(QStringLiteral("/group-stat/list?wxid=%1&type=date&start_date=%2&end_date=%3")
                                           .arg(w, start, end)).json().value(QStringLiteral("data")).toArray();
    // Makes sure the loop below checks something and cannot pass with an empty list.
    QVERIFY(!list.isEmpty());
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        const QString g = o.value(QStringLiteral("group_wxid")).toString();
        // A group with no rows in the range gets a default G of zeros.
        const G x = inRange.value(g);
        QVERIFY2(n(o.value(QStringLiteral("talk_number"))) == x.talk, qPrintable(g));
        QVERIFY2(n(o.value(QStringLiteral("in_number"))) == x.in, qPrintable(g));
        QVERIFY2(n(o.value(QStringLiteral("out_number"))) == x.out, qPrintable(g));
        // Members present is the largest of the range's highest count, the count in force at the
        // start, and the speakers the server reports. After monthsMigrated's inserts, the range
        // 2026-03-31 to 2026-05-01 gives g3 a range max of 0 (its 05-15 count is outside) and an
        // atStart of 9 (from 03-01). So present is max(9, speakers).
        const qint64 present = qMax(qMax(x.max, atStart.value(g)), n(o.value(QStringLiteral("talk_people_number"))));
        QVERIFY2(n(o.value(QStringLiteral("members_in_range"))) == present, qPrintable(g));
    }
}

} // namespace

// Runs every test once per backend row of the global data. Each backend keeps its accounts across
// tests. QtTest runs slots in the order they are declared, so monthsMigrated, which adds joins,
// leaves and counts to the month account and rebuilds its tables, comes after fromMonths has read
// that store.
class TestFigures : public QObject
{
    Q_OBJECT

private slots:
    // Adds the global column that each test reads with QFETCH_GLOBAL(QString, backend).
    void initTestCase_data() { Backends::addColumn(); }
    // Starts the backends once for the whole test case with the report key, so every test and data
    // row shares the same servers and stores.
    void initTestCase() { m_backends.start({QStringLiteral("--report-key"), kKey}); }
    void agree_data();
    void agree();
    void fromMonths_data();
    void fromMonths();
    void monthsMigrated();

private:
    // The data set's account on that backend, loaded on first use.
    QString account(StatServerFixture* server, const QString& backend);

    // The month data set's account on that backend, loaded on first use.
    QString monthsAccount(StatServerFixture* server, const QString& backend);

    Backends m_backends;
    // Map each backend to the account already loaded on it. An account is added only once its
    // loading has fully succeeded, so an empty return always means a failed load.
    QHash<QString, QString> m_accounts, m_monthsAccounts;
};

// agree calls this once per data row. Only the first call for a backend posts kSteps; later rows
// reuse the same account and data.
QString TestFigures::account(StatServerFixture* server, const QString& backend)
{
    if (m_accounts.contains(backend))
        return m_accounts.value(backend);
    const QString w = Backends::account(backend);
    StatClient client(server->baseUrl(), server->token(w));
    // The steps name the account as $W, and w is passed along with them.
    runSteps(client, QString::fromLatin1(kSteps), w);
    StorePeek store(server->dbUrl());
    // Sets the monitoring start of all three groups straight in the store to five days before
    // today. Uploaded days before 2026-06-10 then count as history, and ranges such as the week
    // row can run across the start. If this fails, the empty return is caught by agree's QVERIFY.
    if (!store.exec(QStringLiteral("UPDATE act_groups SET start_date = '2026-06-10' WHERE wxid = '%1'").arg(w)))
        return QString();
    m_accounts.insert(backend, w);
    return w;
}

// Each row hits a different case. 06-05 is only g2's uploaded day, and g3 has no days at all.
// Today has live rows only. 06-07 to 06-13 takes in g1's 06-09 upload, the start day 06-10 that
// has both uploads and live rows, and g2's 06-11. The 31 days begin before any data.
void TestFigures::agree_data()
{
    QTest::addColumn<QString>("start"); // empty: all time
    QTest::addColumn<QString>("end");
    QTest::newRow("one day of history only") << "2026-06-05" << "2026-06-05";
    QTest::newRow("today") << "2026-06-15" << "2026-06-15";
    QTest::newRow("a week across the start") << "2026-06-07" << "2026-06-13";
    QTest::newRow("31 days") << "2026-05-16" << "2026-06-15";
    QTest::newRow("all time") << QString() << QString();
}

void TestFigures::agree()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, start);
    QFETCH(QString, end);
    BACKEND_SERVER(m_backends, backend);
    const QString w = account(server, backend);
    QVERIFY(!w.isEmpty());
    StatClient client(server->baseUrl(), server->token(w));
    // With no dates, the list and memberData use type=all, while the paged, exported and report
    // rows need explicit days.
    const bool all = start.isEmpty();
    // Days for the paged and exported rows and for the report (at most 366 days).
    const QString from = all ? QStringLiteral("2000-01-01") : start, to = all ? Backends::today() : end;
    // 2025-06-15 to today 2026-06-15 is 366 days counting both ends, which is the report's limit
    // named above.
    const QString reportFrom = all ? QStringLiteral("2025-06-15") : start;
    const QString range = all ? QStringLiteral("type=all")
                              : QStringLiteral("type=date&start_date=%1&end_date=%2").arg(start, end);

    QHash<QString, QJsonObject> list;
    for (const QJsonValue& v : client.get(QStringLiteral("/group-stat/list?wxid=%1&%2").arg(w, range)).json()
                                   .value(QStringLiteral("data")).toArray())
        list.insert(v.toObject().value(QStringLiteral("group_wxid")).toString(), v.toObject());
    // All three groups are monitored in every range, even those in which a group has no days.
    QCOMPARE(list.size(), 3);

    auto dayRow = [](const QJsonObject& o) {
        return DayRow{o.value(QStringLiteral("date")).toString(), n(o.value(QStringLiteral("member_number"))),
                      n(o.value(QStringLiteral("in_number"))),   n(o.value(QStringLiteral("out_number"))),
                      n(o.value(QStringLiteral("talk_number"))), n(o.value(QStringLiteral("talk_people_number")))};
    };
    QHash<QString, QVector<DayRow>> daily;
    // A page size of 1000 holds every row in one page. The most is the all-time case with 32 rows:
    // 15 for g1 from 06-01, 11 for g2 from 06-05 and 6 for g3 from 06-10.
    const StatClient::Reply page = client.get(QStringLiteral("/group-stat/daily?wxid=%1&start_date=%2&end_date=%3"
                                                             "&order=stat_date-asc&page=1&pagesize=1000").arg(w, from, to));
    QCOMPARE(page.errcode(), 0);
    for (const QJsonValue& v : page.json().value(QStringLiteral("data")).toArray())
        daily[v.toObject().value(QStringLiteral("group_wxid")).toString()].append(dayRow(v.toObject()));

    // The export of the same range holds the same rows.
    const StatClient::Reply task = client.get(QStringLiteral("/export/addTask?task_type=group_daily_stat&wxid=%1"
                                                             "&start_date=%2&end_date=%3&order=stat_date-asc").arg(w, from, to));
    QCOMPARE(task.errcode(), 0);
    const QJsonObject state = exportState(client, task.json().value(QStringLiteral("task_id")).toString());
    // The rows are read only once the task reports status 1.
    QCOMPARE(state.value(QStringLiteral("status")).toInt(), 1);
    // A separate client with no token reads the export file from the path that the task state
    // gives.
    StatClient anonymous(QStringLiteral("http:"), QString());
    QHash<QString, QVector<DayRow>> exported;
    const QList<QByteArray> lines = anonymous.get(state.value(QStringLiteral("file_path")).toString()).body.split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> c = lines.at(i).split(',');
        if (c.size() == 7)
            exported[QString::fromUtf8(c.at(0))].append({QString::fromUtf8(c.at(1)), c.at(2).toLongLong(), c.at(3).toLongLong(),
                                                        c.at(4).toLongLong(), c.at(5).toLongLong(), c.at(6).toLongLong()});
    }

    const QByteArray cookie = reportSession(server->baseUrl(), w, server->token(w), kKey, Backends::kNow);
    QVERIFY(!cookie.isEmpty());
    // Report requests run from reportFrom, not from, because the report covers at most 366 days.
    const QString reportRange = QStringLiteral("wxid=%1&start_date=%2&end_date=%3").arg(w, reportFrom, to);
    const QJsonObject hd = QJsonDocument::fromJson(fetch(server->baseUrl() + QStringLiteral("/hand/api/daily?") + reportRange,
                                                         cookie).body).object().value(QStringLiteral("data")).toObject();
    const QJsonObject ht = QJsonDocument::fromJson(fetch(server->baseUrl() + QStringLiteral("/hand/api/top?") + reportRange,
                                                         cookie).body).object().value(QStringLiteral("data")).toObject();
    // Both report payloads must be present, or every comparison after this would be made against
    // empty objects.
    QVERIFY(!hd.isEmpty() && !ht.isEmpty());
    // The report's dates. Each per-day array in hd, overall and per group, is read by the same
    // index as this list.
    const QJsonArray hdDays = hd.value(QStringLiteral("days")).toArray();
    QHash<QString, QJsonObject> top, hdGroups;
    for (const QJsonValue& v : ht.value(QStringLiteral("groups")).toArray())
        top.insert(v.toObject().value(QStringLiteral("group_wxid")).toString(), v.toObject());
    for (const QJsonValue& v : hd.value(QStringLiteral("groups")).toArray())
        hdGroups.insert(v.toObject().value(QStringLiteral("group_wxid")).toString(), v.toObject());

    // perDay only has dates of paged rows. Report days without rows, such as those before any
    // group's start, read back as all zeros through value().
    QHash<QString, DayRow> perDay; // all groups' daily rows added per date
    qint64 memberTalkAll = 0;
    for (auto it = list.cbegin(); it != list.cend(); ++it) {
        const QString g = it.key();
        const QJsonObject& l = it.value();
        const QVector<DayRow>& rows = daily.value(g);
        // start_date is the same for every range, since it depends on the group and not on the
        // query.
        QVERIFY2(l.value(QStringLiteral("start_date")).toString() == kStart.value(g), qPrintable(g));
        // One row per day from the group's start (history included) to the range end.
        const QDate first = qMax(QDate::fromString(from, Qt::ISODate), QDate::fromString(kStart.value(g), Qt::ISODate));
        const QDate last = QDate::fromString(to, Qt::ISODate);
        QCOMPARE(qint64(rows.size()), qMax<qint64>(0, first.daysTo(last) + 1));
        // The export must match row by row, including order, since both requests ask for
        // stat_date-asc.
        QVERIFY2(exported.value(g) == rows, qPrintable(g));

        DayRow sum;
        // The largest single-day speaker count in the range, which is used below as the lower
        // bound for the range's speakers.
        qint64 busiest = 0;
        for (const DayRow& r : rows) {
            sum.in += r.in;
            sum.out += r.out;
            sum.talk += r.talk;
            sum.people += r.people;
            busiest = qMax(busiest, r.people);
            DayRow& d = perDay[r.date];
            d.in += r.in;
            d.out += r.out;
            d.talk += r.talk;
            d.people += r.people;
        }
        // The list's totals for the group must be the sums of its daily rows, so the paged rows
        // and the list agree.
        const qint64 talk = n(l.value(QStringLiteral("talk_number"))), people = n(l.value(QStringLiteral("talk_people_number")));
        QCOMPARE(sum.talk, talk);
        QCOMPARE(sum.in, n(l.value(QStringLiteral("in_number"))));
        QCOMPARE(sum.out, n(l.value(QStringLiteral("out_number"))));

        // Speakers: one rule. The range's distinct member-row speakers, or the busiest day.
        qint64 speakers = 0, memberTalk = 0;
        // Each member row of the group in the same range is read. Members with 0 messages are
        // listed too, but are not counted as speakers.
        for (const QJsonValue& v : client.get(QStringLiteral("/group-stat/memberData?wxid=%1&group_wxid=%2&%3").arg(w, g, range))
                                       .json().value(QStringLiteral("data")).toArray()) {
            memberTalk += n(v.toObject().value(QStringLiteral("talk_number")));
            speakers += n(v.toObject().value(QStringLiteral("talk_number"))) > 0 ? 1 : 0;
        }
        memberTalkAll += memberTalk;
        // For g2 over 06-07 to 06-13 there is one member-row speaker (m1 on 06-13), but the
        // busiest uploaded day is 06-11 with 4 speakers, so people must be 4. For the row 06-05
        // the busiest day gives 8.
        QCOMPARE(people, qMax(speakers, busiest));
        // Speakers over a range can never be more than the daily speaker counts added together.
        QVERIFY(people <= sum.people);
        // g2's 06-05 day has 8 speakers in a group of 6, so members_in_range must be at least 8
        // there.
        QVERIFY2(people <= n(l.value(QStringLiteral("members_in_range"))), qPrintable(g));
        // g2's uploaded 40, 10 and 7 messages have no member rows, so only g1 and g3 must have
        // member rows whose total equals the group's messages.
        if (kMemberRowsComplete.contains(g))
            QCOMPARE(memberTalk, talk);

        // The report: the same group figures, and the group's messages per day.
        const QJsonObject t = top.value(g);
        // The report's top groups must give the same four figures as the list and the daily rows.
        QCOMPARE(n(t.value(QStringLiteral("talk_number"))), talk);
        QCOMPARE(n(t.value(QStringLiteral("talk_people_number"))), people);
        QCOMPARE(n(t.value(QStringLiteral("in_number"))), sum.in);
        QCOMPARE(n(t.value(QStringLiteral("out_number"))), sum.out);
        const QJsonArray perGroup = hdGroups.value(g).value(QStringLiteral("talk")).toArray();
        // Each group's talk array has one entry per report day, even for days before that group's
        // start.
        QCOMPARE(perGroup.size(), hdDays.size());
        qint64 reportTalk = 0;
        for (const QJsonValue& v : perGroup)
            reportTalk += n(v);
        QCOMPARE(reportTalk, talk);
    }
    // Every report day must equal all groups' daily rows summed for that date. Daily speakers are
    // summed across groups, so a member who speaks in two groups is counted once in each group.
    for (int d = 0; d < hdDays.size(); ++d) {
        const DayRow x = perDay.value(hdDays.at(d).toString());
        const QString day = hdDays.at(d).toString();
        QVERIFY2(n(hd.value(QStringLiteral("talk")).toArray().at(d)) == x.talk, qPrintable(day));
        QVERIFY2(n(hd.value(QStringLiteral("joins")).toArray().at(d)) == x.in, qPrintable(day));
        QVERIFY2(n(hd.value(QStringLiteral("leaves")).toArray().at(d)) == x.out, qPrintable(day));
        QVERIFY2(n(hd.value(QStringLiteral("speakers")).toArray().at(d)) == x.people, qPrintable(day));
    }
    // The top members (all of them here) hold every member row's messages.
    qint64 topTalk = 0;
    // kSteps has seven members with messages, m1 to m7. The top list therefore holds every one of
    // them, and its total must equal the member rows of all groups.
    for (const QJsonValue& v : ht.value(QStringLiteral("members")).toArray())
        topTalk += n(v.toObject().value(QStringLiteral("talk_number")));
    QCOMPARE(topTalk, memberTalkAll);
}

// Four months of live talks in four groups (members in several groups, several groups on one
// day), uploaded member days over them (on live days and others, in a group never monitored),
// then uploads that replace days with fewer messages or none, and a group deleted and monitored
// again.
QString TestFigures::monthsAccount(StatServerFixture* server, const QString& backend)
{
    // Each of fromMonths' data rows and monthsMigrated reuses the same account on a backend, so
    // the data below is posted only once per backend.
    if (m_monthsAccounts.contains(backend))
        return m_monthsAccounts.value(backend);
    const QString w = Backends::account(backend);
    StatClient client(server->baseUrl(), server->token(w));
    // Day offsets are counted from this date. Offset 106 is 2026-06-15, today, so the offsets
    // taken mod 107 cover every day from 03-01 to today.
    const QDate first(2026, 3, 1);
    // Ids are padded to two digits, so 1 gives "m01" and 21 gives "m21". Sorting by id as text
    // then also follows the numbers.
    auto member = [](int i) { return QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')); };
    auto group = [](int i) { return QStringLiteral("g%1").arg(i); };
    QJsonArray talks;
    // Live rows spread over dates, groups and members. For example, i = 3 gives offset 21
    // (2026-03-22), group g4, member m03 and 4 messages.
    for (int i = 0; i < 160; ++i)
        talks.append(QJsonObject{{"date", first.addDays((i * 7) % 107).toString(Qt::ISODate)},
                                 {"group_wxid", group(1 + (i * 5) % 4)},
                                 {"member_wxid", member(1 + (i * 5) % 13)},
                                 {"talk_number", 1 + i % 5},
                                 {"first_talk_time", ""},
                                 {"last_talk_time", ""}});
    // Many members of a message or two: ties at the last leader's count, and leaders that are
    // not among the members with most messages overall.
    for (int i = 0; i < 300; ++i)
        talks.append(QJsonObject{{"date", first.addDays((i * 11) % 107).toString(Qt::ISODate)},
                                 {"group_wxid", group(1 + i % 3)},
                                 {"member_wxid", QStringLiteral("x%1").arg(i, 3, 10, QLatin1Char('0'))},
                                 {"talk_number", 1 + i % 3},
                                 {"first_talk_time", ""},
                                 {"last_talk_time", ""}});
    // A hundred members with more messages overall than the others, all on one early day: the
    // leaders of a range without it are found past them; of a range with it, among a hundred
    // equals.
    for (int i = 0; i < 100; ++i)
        talks.append(QJsonObject{{"date", "2026-03-05"}, {"group_wxid", "g2"},
                                 {"member_wxid", QStringLiteral("y%1").arg(i, 3, 10, QLatin1Char('0'))},
                                 {"talk_number", 40}, {"first_talk_time", ""}, {"last_talk_time", ""}});
    // Busy members of one day each, just outside the mid-month ranges below.
    for (const auto& edge : {qMakePair(QStringLiteral("2026-03-16"), QStringLiteral("m21")),
                             qMakePair(QStringLiteral("2026-06-13"), QStringLiteral("m22")),
                             qMakePair(QStringLiteral("2026-04-04"), QStringLiteral("m23")),
                             qMakePair(QStringLiteral("2026-05-11"), QStringLiteral("m24"))})
        talks.append(QJsonObject{{"date", edge.first}, {"group_wxid", "g3"}, {"member_wxid", edge.second},
                                 {"talk_number", 100}, {"first_talk_time", ""}, {"last_talk_time", ""}});
    // Builds a member_daily upload for one member in one group. Each pair is a day offset from
    // first and a message count, sent as a string. For example upload(1, 1, {{0, 9}}) gives g1,
    // m01, 2026-03-01, "9".
    auto upload = [&](int g, int m, const QVector<QPair<int, int>>& days) { // (day offset, messages)
        QJsonArray dailys;
        for (const auto& d : days)
            dailys.append(QJsonObject{{"date", first.addDays(d.first).toString(Qt::ISODate)},
                                      {"talk_number", QString::number(d.second)}});
        return QJsonArray{QJsonObject{
            {"source_type", "group"}, {"data_type", "member_daily"}, {"group_wxid", group(g)},
            {"data", QJsonArray{QJsonObject{{"member_wxid", member(m)}, {"in_time", ""}, {"first_talk_time", ""},
                                            {"last_talk_time", ""}, {"dailys", dailys}}}}}};
    };
    // Builds an invite_list item for group g. Each pair is a member number and a full join time.
    auto joined = [&](int g, const QVector<QPair<int, const char*>>& joins) { // (member, time)
        QJsonArray data;
        for (const auto& j : joins)
            data.append(QJsonObject{{"member_wxid", member(j.first)}, {"invite_wxid", ""}, {"ctime", j.second}});
        return QJsonObject{{"source_type", "group"}, {"data_type", "invite_list"}, {"group_wxid", group(g)}, {"data", data}};
    };
    // Builds an out_list item for group g with the leave times of the given members.
    auto left = [&](int g, const QVector<QPair<int, const char*>>& leaves) { // (member, time)
        QJsonArray data;
        for (const auto& l : leaves)
            data.append(QJsonObject{{"member_wxid", member(l.first)}, {"ctime", l.second}});
        return QJsonObject{{"source_type", "group"}, {"data_type", "out_list"}, {"group_wxid", group(g)}, {"data", data}};
    };
    // A step passes only if the reply has HTTP status 200 and errcode 0.
    auto post = [&](const QString& path, const QJsonValue& body) {
        const StatClient::Reply r = client.post(path, body);
        return r.status == 200 && r.errcode() == 0;
    };
    const QString addTask = QStringLiteral("/sync-data/addTask?wxid=%1&type=group_stat").arg(w);
    // The chain stops at the first failed post and returns empty. The order matters: the replacing
    // uploads must come after the first uploads of the same days. m03 in g2 joins on 01-05, leaves
    // on 02-02 and joins again on 03-09. g4 is deleted and then set again by itself, and
    // fromMonths still expects four groups in the list.
    if (!post(QStringLiteral("/group-stat/setGroupStat"), QJsonObject{{"wxid", w}, {"group_wxids", QJsonArray{"g1", "g2", "g3", "g4"}}})
        || !post(QStringLiteral("/group-stat/talk"), QJsonObject{{"wxid", w}, {"data", talks}})
        // m01 spoke live in g1 on days 0 and 43, not on the others.
        || !post(addTask, upload(1, 1, {{0, 9}, {7, 4}, {15, 6}, {43, 2}, {75, 3}, {99, 5}}))
        || !post(addTask, upload(2, 1, {{15, 1}, {16, 8}, {61, 2}}))
        || !post(addTask, upload(3, 4, {{30, 30}, {31, 1}, {91, 2}}))
        || !post(addTask, upload(5, 2, {{10, 50}, {70, 50}}))
        // Replacing: fewer messages, none (the only row of its day), more.
        || !post(addTask, upload(1, 1, {{0, 1}, {15, 0}, {43, 0}, {99, 12}}))
        || !post(addTask, upload(3, 4, {{30, 0}}))
        // Joins of the retention's window (in a monitored group, and in one that is not).
        || !post(addTask, QJsonArray{joined(1, {{1, "2026-03-02 10:00:00"}, {2, "2026-04-10 10:00:00"}, {5, "2026-05-20 09:00:00"}}),
                                     joined(2, {{1, "2026-03-20 10:00:00"}, {3, "2026-01-05 10:00:00"}}),
                                     joined(5, {{2, "2026-03-02 10:00:00"}}),
                                     // Leaves: of joined members (one back again), of one who
                                     // joined before the window.
                                     left(1, {{2, "2026-04-20 10:00:00"}, {5, "2026-05-21 10:00:00"}, {7, "2026-03-01 10:00:00"}}),
                                     left(2, {{1, "2026-03-25 10:00:00"}, {3, "2026-02-02 10:00:00"}}),
                                     joined(2, {{3, "2026-03-09 10:00:00"}})})
        || !post(QStringLiteral("/group-stat/deleteGroupStat"), QJsonObject{{"wxid", w}, {"group_wxid", "g4"}})
        || !post(QStringLiteral("/group-stat/setGroupStat"), QJsonObject{{"wxid", w}, {"group_wxids", QJsonArray{"g4"}}}))
        return QString();
    // Live joins, leaves and member counts (of today); the day's later count replaces a larger one.
    auto count = [&](const char* g, int n) {
        // Posts one group's member count for today. g1 is posted as 40 and then as 35.
        return post(QStringLiteral("/group-stat/memberNumber"),
                    QJsonObject{{"wxid", w}, {"data", QJsonArray{QJsonObject{{"group_wxid", g}, {"group_name", g},
                                                                             {"member_number", n}}}}});
    };
    if (!count("g1", 40) || !count("g2", 25) || !count("g1", 35)
        || !post(QStringLiteral("/group-stat/invite"), QJsonObject{{"wxid", w}, {"group_wxid", "g1"}, {"member_wxid", "m30"},
                                                                   {"invite_wxid", ""}, {"source", "group"}})
        || !post(QStringLiteral("/group-stat/invite"), QJsonObject{{"wxid", w}, {"group_wxid", "g2"}, {"member_wxid", "m31"},
                                                                   {"invite_wxid", ""}, {"source", "group"}})
        || !post(QStringLiteral("/group-stat/out"), QJsonObject{{"wxid", w}, {"group_wxid", "g2"}, {"member_wxid", "m32"},
                                                                {"member_name", ""}}))
        return QString();
    // Added only after every post has succeeded, so a failed load is not reused by later tests.
    m_monthsAccounts.insert(backend, w);
    return w;
}

// The ranges begin and end both on month boundaries and inside months, so the month rows are used
// both whole and in part. m21 on 03-16, m22 on 06-13, m23 on 04-04 and m24 on 05-10's next day
// fall one day outside the ranges beginning 03-17 or 04-05 or ending 06-12 or 05-10.
void TestFigures::fromMonths_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("a year") << "2025-06-16" << "2026-06-15";
    QTest::newRow("whole months") << "2026-03-01" << "2026-05-31";
    QTest::newRow("one whole month") << "2026-04-01" << "2026-04-30";
    QTest::newRow("mid-month to mid-month") << "2026-03-17" << "2026-06-12";
    QTest::newRow("inside one month") << "2026-04-05" << "2026-04-20";
    QTest::newRow("a month's start to mid-month") << "2026-04-01" << "2026-05-20";
    QTest::newRow("mid-month to a month's end") << "2026-03-31" << "2026-05-31";
    QTest::newRow("two partial months") << "2026-04-20" << "2026-05-10";
}

// The report's top members and the groups' speakers, read from the month rows, are what the
// member rows of the monitored groups give; the month rows are the member rows summed.
void TestFigures::fromMonths()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, start);
    QFETCH(QString, end);
    BACKEND_SERVER(m_backends, backend);
    const QString w = monthsAccount(server, backend);
    QVERIFY(!w.isEmpty());
    StorePeek store(server->dbUrl());

    // Member rows: live talks and uploaded days with messages.
    struct Cell { qint64 talk = 0, bits = 0; };
    // Keyed by member, month and group, for example "m01 2026-03 g1". It gathers rows of every
    // group and every day, monitored or not, as the month rows do.
    QMap<QString, Cell> months; // "member month group"
    // g5 receives uploads but is never set, so it is not in this set.
    QSet<QString> monitored;
    for (const QVariantList& r : store.select(QStringLiteral("SELECT group_wxid FROM act_groups WHERE wxid = '%1'").arg(w)))
        monitored.insert(r.at(0).toString());
    struct M { qint64 talk = 0; QSet<QString> days, groups; };
    QMap<QString, M> members;
    QMap<QString, QSet<QString>> speakers;
    // UNION ALL keeps both a live row and an uploaded row for the same member, group and day, so
    // their messages are added together.
    for (const QVariantList& r : store.select(QStringLiteral(
             "SELECT group_wxid, day, member_wxid, talk_number FROM talks WHERE wxid = '%1' UNION ALL"
             " SELECT group_wxid, day, member_wxid, talk_number FROM h_member_daily WHERE wxid = '%1'"
             " AND talk_number > 0").arg(w))) {
        const QString g = r.at(0).toString(), day = r.at(1).toString(), m = r.at(2).toString();
        Cell& c = months[m + QLatin1Char(' ') + day.left(7) + QLatin1Char(' ') + g];
        c.talk += r.at(3).toLongLong();
        // Each day of the month sets one bit, with day d giving bit d - 1. For example, 2026-03-16
        // sets bit 15, value 32768. A day that has both a live and an uploaded row sets the same
        // bit only once.
        c.bits |= qint64(1) << (day.mid(8, 2).toInt() - 1);
        // The leaders and speakers only count monitored groups inside the range. The month cells
        // and totals above have already counted the row either way.
        if (!monitored.contains(g) || day < start || day > end)
            continue;
        M& x = members[m];
        x.talk += r.at(3).toLongLong();
        x.days.insert(day);
        x.groups.insert(g);
        speakers[g].insert(m);
    }
    // UNION removes repeated days. These sets feed the retention weeks, where only the days matter
    // and not the messages.
    QMap<QString, QSet<QString>> talkDays; // "group member" -> days with messages
    for (const QVariantList& r : store.select(QStringLiteral(
             "SELECT group_wxid, member_wxid, day FROM talks WHERE wxid = '%1' UNION"
             " SELECT group_wxid, member_wxid, day FROM h_member_daily WHERE wxid = '%1' AND talk_number > 0").arg(w)))
        talkDays[r.at(0).toString() + QLatin1Char(' ') + r.at(1).toString()].insert(r.at(2).toString());
    // Each member's total over all groups and all time.
    QMap<QString, qint64> totals;
    // Section 0 of the key is the member, so every group and month of a member adds to one total.
    for (auto it = months.cbegin(); it != months.cend(); ++it)
        totals[it.key().section(QLatin1Char(' '), 0, 0)] += it->talk;
    QMap<QString, qint64> storedTotals;
    for (const QVariantList& r : store.select(QStringLiteral(
             "SELECT member_wxid, talk_number FROM member_totals WHERE wxid = '%1'").arg(w)))
        storedTotals.insert(r.at(0).toString(), r.at(1).toLongLong());
    QCOMPARE(storedTotals, totals);
    QMap<QString, Cell> stored;
    for (const QVariantList& r : store.select(QStringLiteral(
             "SELECT member_wxid, month, group_wxid, talk_number, day_bits FROM talk_months WHERE wxid = '%1'").arg(w)))
        stored[r.at(0).toString() + QLatin1Char(' ') + r.at(1).toString() + QLatin1Char(' ') + r.at(2).toString()] =
            {r.at(3).toLongLong(), r.at(4).toLongLong()};
    // The key lists must match exactly. A month row that is left over, for example from a day
    // replaced by 0 messages, fails here.
    QCOMPARE(stored.keys(), months.keys());
    for (auto it = months.cbegin(); it != months.cend(); ++it) {
        QVERIFY2(stored.value(it.key()).talk == it->talk, qPrintable(it.key()));
        QVERIFY2(stored.value(it.key()).bits == it->bits, qPrintable(it.key()));
    }

    // The leaders: most messages first, then by id; at most ten.
    QStringList order = members.keys();
    std::stable_sort(order.begin(), order.end(),
                     [&](const QString& a, const QString& b) { return members.value(a).talk > members.value(b).talk; });
    const QByteArray cookie = reportSession(server->baseUrl(), w, server->token(w), kKey, Backends::kNow);
    const QJsonObject top = QJsonDocument::fromJson(
        fetch(server->baseUrl() + QStringLiteral("/hand/api/top?wxid=%1&start_date=%2&end_date=%3").arg(w, start, end),
              cookie).body).object().value(QStringLiteral("data")).toObject();
    const QJsonArray got = top.value(QStringLiteral("members")).toArray();
    // The report lists at most ten members, or fewer when the range has fewer speakers.
    QCOMPARE(got.size(), qMin(10, order.size()));
    for (int i = 0; i < got.size(); ++i) {
        const QJsonObject o = got.at(i).toObject();
        const M x = members.value(order.at(i));
        QCOMPARE(o.value(QStringLiteral("member_wxid")).toString(), order.at(i));
        QCOMPARE(n(o.value(QStringLiteral("talk_number"))), x.talk);
        // Distinct days across the member's monitored groups in the range. A day spoken in two
        // groups counts once.
        QCOMPARE(n(o.value(QStringLiteral("active_day_number"))), qint64(x.days.size()));
        QCOMPARE(n(o.value(QStringLiteral("group_number"))), qint64(x.groups.size()));
    }
    // Retention: who stayed and who spoke in each week from their join on.
    const QJsonArray cohorts = QJsonDocument::fromJson(
        fetch(server->baseUrl() + QStringLiteral("/hand/api/retention?wxid=%1&weeks=26").arg(w), cookie).body)
        .object().value(QStringLiteral("data")).toObject().value(QStringLiteral("cohorts")).toArray();
    // One cohort per week of the 26-week window.
    QCOMPARE(cohorts.size(), 26);
    // Today, 2026-06-15, is 175 days after this date, which is week 25: the last cohort.
    const QDate windowStart(2025, 12, 22);
    // Cohort c is followed from its own week to week 25, so it has 26 - c entries. Cohort 0 has 26
    // and cohort 25 has 1.
    QVector<QVector<int>> spoke(26);
    for (int c = 0; c < 26; ++c)
        spoke[c].fill(0, 26 - c);
    QVector<QVector<int>> retained = spoke;
    QVector<int> sizes(26, 0);
    // QMap keeps the times in ascending order, since "YYYY-MM-DD hh:mm:ss" sorts as text.
    QMap<QString, QMap<QString, bool>> events; // "group member" -> time -> joined (leaves after joins at a time)
    for (const QVariantList& r : store.select(QStringLiteral(
             "SELECT group_wxid, member_wxid, ctime, 1 FROM h_joins WHERE wxid = '%1' UNION ALL"
             " SELECT group_wxid, member_wxid, ctime, 1 FROM joins WHERE wxid = '%1' AND source = 'group' UNION ALL"
             " SELECT group_wxid, member_wxid, ctime, 0 FROM h_leaves WHERE wxid = '%1' UNION ALL"
             " SELECT group_wxid, member_wxid, ctime, 0 FROM leaves WHERE wxid = '%1'").arg(w))) {
        QMap<QString, bool>& e = events[r.at(0).toString() + QLatin1Char(' ') + r.at(1).toString()];
        const QString t = r.at(2).toString();
        // A join counts only if no leave is already recorded at the same time, and a leave always
        // sets false. So when a join and a leave share a time, the member ends up out, whatever
        // order the rows come in.
        e.insert(t, r.at(3).toInt() == 1 && !(e.contains(t) && !e.value(t)));
    }
    // Each member's first join in a group whose day is in the window, from uploaded or live joins
    // with source 'group'. For m03 in g2 this is 2026-01-05, 14 days in, which makes cohort 2,
    // even though there is a later join on 03-09.
    for (const QVariantList& r : store.select(QStringLiteral(
             "SELECT group_wxid, member_wxid, MIN(ctime) FROM (SELECT group_wxid, member_wxid, ctime, day FROM h_joins"
             " WHERE wxid = '%1' UNION ALL SELECT group_wxid, member_wxid, ctime, day FROM joins WHERE wxid = '%1'"
             " AND source = 'group') u WHERE day >= '2025-12-22' GROUP BY group_wxid, member_wxid").arg(w))) {
        // Joins in g5, which is not monitored, form no cohort.
        if (!monitored.contains(r.at(0).toString()))
            continue;
        const QString joinDay = r.at(2).toString().left(10);
        // Join days are in the window and no later than today, so c lies between 0 and 25.
        const int c = int(windowStart.daysTo(QDate::fromString(joinDay, Qt::ISODate)) / 7);
        ++sizes[c];
        const QMap<QString, bool> e = events.value(r.at(0).toString() + QLatin1Char(' ') + r.at(1).toString());
        // The member counts as retained in a week if their last event from the first join up to
        // the week's end is a join. m02 in g1 joins on 04-10 (day 109, cohort 15) and leaves on
        // 04-20 (day 119, week 17). So it is retained in weeks 15 and 16 only.
        for (int k = 0; c + k < 26; ++k) {
            // " 23:59:59" is added so that an event on the week's last day still counts for that
            // week.
            const QString weekEnd = windowStart.addDays(7 * (c + k) + 6).toString(Qt::ISODate) + QStringLiteral(" 23:59:59");
            bool in = false;
            for (auto it = e.cbegin(); it != e.cend(); ++it)
                if (it.key() >= r.at(2).toString() && it.key() <= weekEnd)
                    in = it.value();
            retained[c][k] += in ? 1 : 0;
        }
        // The weeks in which the member spoke in this group, from the join day up to today.
        QSet<int> weeks;
        for (const QString& day : talkDays.value(r.at(0).toString() + QLatin1Char(' ') + r.at(1).toString()))
            if (day >= joinDay && day <= Backends::today())
                weeks.insert(int(windowStart.daysTo(QDate::fromString(day, Qt::ISODate)) / 7));
        for (int k = 0; c + k < 26; ++k)
            spoke[c][k] += weeks.contains(c + k) ? 1 : 0;
    }
    // Size, spoke and retained are compared one week at a time, so a failure names both the cohort
    // and the week.
    for (int c = 0; c < 26; ++c) {
        const QJsonObject o = cohorts.at(c).toObject();
        QVERIFY2(o.value(QStringLiteral("size")).toInt() == sizes.at(c), qPrintable(QString::number(c)));
        const QJsonArray got = o.value(QStringLiteral("spoke")).toArray();
        QCOMPARE(got.size(), spoke.at(c).size());
        for (int k = 0; k < got.size(); ++k)
            QVERIFY2(got.at(k).toInt() == spoke.at(c).at(k), qPrintable(QStringLiteral("cohort %1 week %2").arg(c).arg(k)));
        const QJsonArray kept = o.value(QStringLiteral("retained")).toArray();
        QCOMPARE(kept.size(), retained.at(c).size());
        for (int k = 0; k < kept.size(); ++k)
            QVERIFY2(kept.at(k).toInt() == retained.at(c).at(k), qPrintable(QStringLiteral("retained %1 week %2").arg(c).arg(k)));
    }
    // Speakers of each group (no uploaded group days here, so the member rows decide).
    StatClient client(server->baseUrl(), server->token(w));
    const QJsonArray list = client.get(QStringLiteral("/group-stat/list?wxid=%1&type=date&start_date=%2&end_date=%3")
                                           .arg(w, start, end)).json().value(QStringLiteral("data")).toArray();
    // g4, deleted and set again, is listed with g1 to g3.
    QCOMPARE(list.size(), 4);
    for (const QJsonValue& v : list) {
        const QString g = v.toObject().value(QStringLiteral("group_wxid")).toString();
        // A group with no speakers in the range gets an empty set, so it is expected to report 0.
        QVERIFY2(n(v.toObject().value(QStringLiteral("talk_people_number"))) == speakers.value(g).size(), qPrintable(g));
    }
    for (const QJsonValue& v : top.value(QStringLiteral("groups")).toArray()) {
        const QString g = v.toObject().value(QStringLiteral("group_wxid")).toString();
        QVERIFY2(n(v.toObject().value(QStringLiteral("talk_people_number"))) == speakers.value(g).size(), qPrintable(g));
    }
    // The same range also checks the group months, spans and list figures against the store.
    checkGroupFigures(store, client, w, start, end);
}

// A store of the version before the month rows gets them from its member rows on start.
void TestFigures::monthsMigrated()
{
    QFETCH_GLOBAL(QString, backend);
    BACKEND_SERVER(m_backends, backend);
    const QString w = monthsAccount(server, backend);
    QVERIFY(!w.isEmpty());
    StorePeek store(server->dbUrl());
    // Both reads are ordered, so the rows rebuilt after migration can be compared by position.
    const QString rows = QStringLiteral("SELECT member_wxid, month, group_wxid, talk_number, day_bits FROM talk_months"
                                        " WHERE wxid = '%1' ORDER BY 1, 2, 3").arg(w);
    const QString totals = QStringLiteral("SELECT member_wxid, talk_number FROM member_totals WHERE wxid = '%1'"
                                          " ORDER BY 1").arg(w);
    const QList<QVariantList> kept = store.select(rows), keptTotals = store.select(totals);
    // More than 20 rows makes sure the comparison after rebuilding covers real data.
    QVERIFY(kept.size() > 20);
    // Rows of earlier months that only a store of the older version could hold (live joins,
    // leaves and counts come on their day): the group months are summed from them too.
    for (const QString& sql : {QStringLiteral("INSERT INTO joins (wxid, group_wxid, day, member_wxid, invite_wxid, source, ctime)"
                                              " VALUES ('%1', 'g1', '2026-03-10', 'm40', '', 'group', '2026-03-10 10:00:00'),"
                                              " ('%1', 'g2', '2026-04-30', 'm41', '', 'group', '2026-04-30 10:00:00'),"
                                              " ('%1', 'g2', '2026-04-30', 'm42', '', 'invite', '2026-04-30 10:00:00')"),
                               QStringLiteral("INSERT INTO leaves (wxid, group_wxid, day, member_wxid, member_name, ctime)"
                                              " VALUES ('%1', 'g3', '2026-05-01', 'm40', '', '2026-05-01 10:00:00')"),
                               QStringLiteral("INSERT INTO member_counts (wxid, group_wxid, day, member_number)"
                                              " VALUES ('%1', 'g1', '2026-03-31', 50), ('%1', 'g3', '2026-05-15', 12),"
                                              " ('%1', 'g3', '2026-03-01', 9)")})
        QVERIFY(store.exec(sql.arg(w)));
    // Drops every month table and marks the store as version 3, so that the next start has to
    // build them again from the member rows.
    for (const char* table : {"talk_months", "member_totals", "group_months", "talk_spans"})
        QVERIFY(store.exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table))));
    QVERIFY(store.exec(QStringLiteral("UPDATE schema_version SET version = 3")));
    // Any command migrates the store it opens; this one removes nothing.
    QProcess p;
    // --before 2000-01-01 comes before every row, so the command only opens and migrates the
    // store.
    p.start(StatServerFixture::program(), {QStringLiteral("purge"), QStringLiteral("--before"), QStringLiteral("2000-01-01"),
                                           QStringLiteral("--account"), w, QStringLiteral("--db"), server->dbUrl()});
    QVERIFY(p.waitForFinished(60000));
    // On failure, the process's standard error becomes the message.
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    // The migration must bring the store from version 3 to version 5.
    QCOMPARE(store.select(QStringLiteral("SELECT version FROM schema_version")).value(0).value(0).toInt(), 5);
    const QList<QVariantList> rebuilt = store.select(rows);
    QCOMPARE(rebuilt.size(), kept.size());
    // The five columns are compared as text, one row at a time.
    for (int i = 0; i < kept.size(); ++i)
        for (int c = 0; c < 5; ++c)
            QVERIFY2(rebuilt.at(i).at(c).toString() == kept.at(i).at(c).toString(), qPrintable(kept.at(i).at(0).toString()));
    QCOMPARE(store.select(totals), keptTotals);
    StatClient client(server->baseUrl(), server->token(w));
    for (const auto& range : {qMakePair(QStringLiteral("2026-03-17"), QStringLiteral("2026-06-12")),
                              qMakePair(QStringLiteral("2026-03-01"), QStringLiteral("2026-04-30")),
                              qMakePair(QStringLiteral("2026-03-31"), QStringLiteral("2026-05-01"))}) {
        checkGroupFigures(store, client, w, range.first, range.second);
        // A failing QCOMPARE or QVERIFY returns only from checkGroupFigures, so this stops the
        // later ranges from running after a failure.
        if (QTest::currentTestFailed())
            return;
    }
}

// Runs the test case without a GUI application.
QTEST_GUILESS_MAIN(TestFigures)
#include "tst_figures.moc"
