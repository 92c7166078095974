// What goes into the server through each endpoint family and what the summaries then answer,
// on SQLite and PostgreSQL.

#include "backends.h"
#include "reportentry.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>

namespace {
// The servers get this key at start, and retention() signs its report entries with it, so both
// must stay the same value.
const QString kReportKey = QStringLiteral("api-report-key-0123456789abcdef-ABCDEFGHIJ");
}

// Each test method runs once per row of the global data added in initTestCase_data, read back in
// every method with QFETCH_GLOBAL as backend.
class TestStatServerApi : public QObject
{
    Q_OBJECT

private slots:
    // Global rows: every data row of every test below is run again for each backend added here.
    void initTestCase_data() { Backends::addColumn(); }
    // Runs once before any test, so the servers and their report key are shared by every test
    // method.
    void initTestCase() { m_backends.start({QStringLiteral("--report-key"), kReportKey}); }

    void effects_data();
    void effects();
    void historyTwice_data();
    void historyTwice();
    void unmonitoredReports_data();
    void unmonitoredReports();
    void deletionDuringReport_data();
    void deletionDuringReport();
    void inviterTies_data();
    void inviterTies();
    void exportRuns();
    void exportLarge_data();
    void exportLarge();
    void exportInterrupted();
    void settings();
    void retention_data();
    void retention();
    void usageCounters();
    void purgeUsageCounters();

private:
    // Fills one row of the three columns steps, query and expected, in that order, as effects_data
    // and historyTwice_data declare them.
    void addRow(const char* name, const QString& steps, const QString& query, const QString& expected);
    Backends m_backends;
};

namespace {

// A talk report of one member on one day.
QString talk(const QString& group, const QString& member, const QString& day, int n, const QString& first,
             const QString& last)
{
    // Builds one step as JSON text [method, path, body], with $W standing for the account. The
    // arg() calls fill %1 to %3, then %4, then %5 and %6, so the first time "08:00:00" on day d is
    // sent as d followed by that time. Each later arg() scans the text already filled, so a value
    // holding % and a digit would be taken by it.
    return QStringLiteral(R"(["POST","/group-stat/talk",{"wxid":"$W","date":"%3","data":[{"date":"%3","group_wxid":"%1",)"
                          R"("member_wxid":"%2","talk_number":%4,"first_talk_time":"%3 %5","last_talk_time":"%3 %6"}]}])")
        .arg(group, member, day)
        .arg(n)
        .arg(first, last);
}

QString monitor(const QString& groups)
{
    // The groups text goes into the JSON array as it is, so callers pass items already quoted,
    // such as "g2","g1".
    return QStringLiteral(R"(["POST","/group-stat/setGroupStat",{"wxid":"$W","group_wxids":[%1]}])").arg(groups);
}

QString join(const QString& group, const QString& member, const QString& inviter, const QString& source)
{
    // source chooses the family the rows below rely on: "group" joins count for activity and
    // "invite" joins for invitations. The inviter may be empty.
    return QStringLiteral(R"(["POST","/group-stat/invite",{"wxid":"$W","group_wxid":"%1","member_wxid":"%2",)"
                          R"("invite_wxid":"%3","source":"%4"}])")
        .arg(group, member, inviter, source);
}

QString steps(const QStringList& s)
{
    // Joins step texts into one JSON array. An empty list gives [], and the items are neither
    // checked nor escaped.
    return QLatin1Char('[') + s.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace

void TestStatServerApi::addRow(const char* name, const QString& s, const QString& query, const QString& expected)
{
    QTest::newRow(name) << s << query << expected;
}

void TestStatServerApi::effects_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("query");    // GET path and query, $W = the row's account
    QTest::addColumn<QString>("expected"); // the answer, matched key by key

    // Live talks use d, while the expected answers write that day out literally and show live
    // joins and leaves at a fixed time of it. These rows therefore hold only while
    // Backends::today() is the day they name.
    const QString d = Backends::today();
    // Adding g1 again leaves it in its place after g2, and g3 is appended last. Only g2's entry
    // carries a start_date to compare.
    addRow("groups in the order added, re-adding keeps them",
                  steps({monitor(R"("g2","g1")"), monitor(R"("g1","g3")")}),
                  "/group-stat/groups?wxid=$W",
                  R"({"data":[{"group_wxid":"g2","start_date":"2026-06-15"},{"group_wxid":"g1"},{"group_wxid":"g3"}]})");
    // Both reports fall on the same day, so the second one (name B, 12 members) replaces the first
    // rather than adding up to 22. The answer gives figures as strings.
    addRow("member count: the last report of a day wins",
                  steps({monitor(R"("g1")"),
                         R"(["POST","/group-stat/memberNumber",{"wxid":"$W","data":[{"group_wxid":"g1","group_name":"A","member_number":10}]}])",
                         R"(["POST","/group-stat/memberNumber",{"wxid":"$W","data":[{"group_wxid":"g1","group_name":"B","member_number":12}]}])"}),
                  "/group-stat/list?wxid=$W&type=all",
                  R"({"data":[{"group_wxid":"g1","group_name":"B","member_number":"12"}]})");
    // The range holds only today: m1 sends 3+4 and m2 sends 5, which make 12 from two distinct
    // speakers. m1's 2 on the earlier day stays out, and the earlier first_talk_time of the second
    // report does not add a speaker.
    addRow("talks add up per member and day; speakers are distinct",
                  steps({monitor(R"("g1")"), talk("g1", "m1", d, 3, "08:00:00", "09:00:00"),
                         talk("g1", "m1", d, 4, "07:00:00", "08:30:00"), talk("g1", "m2", d, 5, "10:00:00", "10:00:00"),
                         talk("g1", "m1", "2026-06-14", 2, "10:00:00", "11:00:00")}),
                  "/group-stat/list?wxid=$W&type=date&start_date=2026-06-15&end_date=2026-06-15",
                  R"({"data":[{"talk_number":"12","talk_people_number":"2","in_number":"0","out_number":"0"}]})");
    // All time sums both days, 3+2 = 5, with one speaker, since m1 is the only member who spoke.
    addRow("all time adds every day",
                  steps({monitor(R"("g1")"), talk("g1", "m1", d, 3, "08:00:00", "09:00:00"),
                         talk("g1", "m1", "2026-06-14", 2, "10:00:00", "11:00:00")}),
                  "/group-stat/list?wxid=$W&type=all", R"({"data":[{"talk_number":"5","talk_people_number":"1"}]})");
    // Without a range the answer is today's alone: the 3, not the 2 of the earlier day.
    addRow("type=date without dates is today",
                  steps({monitor(R"("g1")"), talk("g1", "m1", d, 3, "08:00:00", "09:00:00"),
                         talk("g1", "m1", "2026-06-14", 2, "10:00:00", "11:00:00")}),
                  "/group-stat/list?wxid=$W&type=date", R"({"data":[{"talk_number":"3"}]})");
    // m1 sends 3+1+2 = 6 messages on 2 days. Its last time is the latest of all last times,
    // 21:15:00 rather than 09:00:00, and its in_time is empty because it never joined. m2 only
    // joined, so it shows zeros and its join time.
    addRow("member data: messages, active days, earliest and latest times",
                  steps({monitor(R"("g1")"), talk("g1", "m1", d, 3, "08:00:00", "09:00:00"),
                         talk("g1", "m1", d, 1, "07:00:00", "21:15:00"),
                         talk("g1", "m1", "2026-06-14", 2, "10:00:00", "11:00:00"),
                         join("g1", "m2", "m1", "group")}),
                  "/group-stat/memberData?wxid=$W&group_wxid=g1&type=all",
                  R"({"data":[{"member_wxid":"m1","talk_number":"6","active_day_number":"2","last_talk_time":"2026-06-15 21:15:00","in_time":""},)"
                  R"({"member_wxid":"m2","talk_number":"0","active_day_number":"0","in_time":"2026-06-15 12:00:00"}]})");
    // g1 is monitored for both families. Only the two joins with source group count, m2 (inviter
    // m1) and m3 (no inviter), so in_number is 2. m4's invite join is left out.
    addRow("joins: only source group counts for activity",
                  steps({monitor(R"("g1")"), R"(["POST","/group-stat/setInviteStat",{"wxid":"$W","group_wxids":["g1"]}])", join("g1", "m2", "m1", "group"), join("g1", "m3", "", "group"),
                         join("g1", "m4", "m1", "invite")}),
                  "/group-stat/list?wxid=$W&type=all", R"({"data":[{"in_number":"2"}]})");
    addRow("join list",
                  steps({monitor(R"("g1")"), join("g1", "m2", "m1", "group")}),
                  "/group-stat/inviteList?wxid=$W&group_wxid=g1&type=date&start_date=2026-06-15&end_date=2026-06-15",
                  R"({"data":[{"member_wxid":"m2","invite_wxid":"m1","in_time":"2026-06-15 12:00:00"}]})");
    // The name holds a comma and quotes and must come back byte for byte in the list.
    addRow("leaves: count and list",
                  steps({monitor(R"("g1")"),
                         R"(["POST","/group-stat/out",{"wxid":"$W","group_wxid":"g1","member_wxid":"m5","member_name":"Ann, \"A\""}])"}),
                  "/group-stat/outList?wxid=$W&group_wxid=g1&type=all",
                  R"({"data":[{"member_wxid":"m5","member_name":"Ann, \"A\"","out_time":"2026-06-15 12:00:00"}]})");
    // The range covers a whole month, yet rows start at each group's start day. g2 has no talks
    // and still gets a row of zeros, while g1 shows 3 messages from 1 speaker.
    addRow("daily rows start at the group's start date, with zeros",
                  steps({monitor(R"("g1","g2")"), talk("g1", "m1", d, 3, "08:00:00", "09:00:00")}),
                  "/group-stat/daily?wxid=$W&start_date=2026-06-01&end_date=2026-06-30&order=stat_date-asc&page=1&pagesize=40",
                  R"({"data":[{"date":"2026-06-15","group_wxid":"g1","talk_number":"3","talk_people_number":"1"},)"
                  R"({"date":"2026-06-15","group_wxid":"g2","talk_number":"0"}],"pager":{"page":1,"numPages":1}})");
    // Three groups at two per page make two pages, and page 2 holds the single row left over. No
    // range is given here, yet that row is dated today.
    addRow("daily pages",
                  steps({monitor(R"("g1","g2","g3")")}),
                  "/group-stat/daily?wxid=$W&order=group_name-desc&page=2&pagesize=2",
                  R"({"data":[{"date":"2026-06-15"}],"pager":{"page":2,"numPages":2}})");
    // Lengths here are in characters. The group id has 128, the name has 256 characters of three
    // UTF-8 bytes each, and the member id has 128 ending in a two-byte one. All of them must come
    // back whole.
    addRow("ids and names at their length limit are kept",
           steps({monitor(QStringLiteral("\"%1\"").arg(QString(128, QLatin1Char('g')))),
                  QStringLiteral(R"(["POST","/group-stat/memberNumber",{"wxid":"$W","data":[{"group_wxid":"%1","group_name":"%2","member_number":4}]}])")
                      .arg(QString(128, QLatin1Char('g')), QString(256, QChar(0x7fa4))),
                  talk(QString(128, QLatin1Char('g')), QString(127, QLatin1Char('m')) + QChar(0x00e9), d, 2, "08:00:00", "09:00:00")}),
           "/group-stat/list?wxid=$W&type=all",
           QStringLiteral(R"({"data":[{"group_wxid":"%1","group_name":"%2","member_number":"4","talk_number":"2","talk_people_number":"1"}]})")
               .arg(QString(128, QLatin1Char('g')), QString(256, QChar(0x7fa4))));
    addRow("ids with quotes, backslashes, braces, commas and the word NULL are kept as sent",
           steps({monitor(R"("g\\1,{x}")"),
                  talk(R"(g\\1,{x})", R"(m\"q\\,{})", d, 2, "08:00:00", "09:00:00"),
                  talk(R"(g\\1,{x})", "NULL", d, 3, "08:00:00", "09:00:00"),
                  talk(R"(g\\1,{x})", "", d, 1, "08:00:00", "09:00:00").replace(R"("member_wxid":"")", R"("member_wxid":" ")")}),
           QStringLiteral("/group-stat/memberData?wxid=$W&type=all&order=member_wxid-asc&group_wxid=") + QString::fromUtf8(QUrl::toPercentEncoding(R"(g\1,{x})")),
           R"({"data":[{"member_wxid":" ","talk_number":"1"},{"member_wxid":"NULL","talk_number":"3"},{"member_wxid":"m\"q\\,{}","talk_number":"2"}]})");
    // History for g9, which is not monitored, is accepted through /sync-data, yet the list shows
    // only g1 with zero talks.
    addRow("data of an unmonitored group is kept out of answers",
                  steps({monitor(R"("g1")"),
                         R"(["POST","/sync-data/addTask?wxid=$W&type=group_stat",[{"source_type":"group","data_type":"group_daily","group_wxid":"g9",)"
                         R"("data":[{"date":"2026-06-14","member_number":"9","in_number":"1","out_number":"0","talk_number":"3","talk_people_number":"1"}]}]])"}),
                  "/group-stat/list?wxid=$W&type=all", R"({"data":[{"group_wxid":"g1","talk_number":"0"}]})");
    // g1's 3 messages are gone after the delete, so the group comes back at zero once it is
    // monitored again.
    addRow("deleting a group deletes its activity data",
                  steps({monitor(R"("g1")"), talk("g1", "m1", d, 3, "08:00:00", "09:00:00"),
                         R"(["POST","/group-stat/deleteGroupStat",{"wxid":"$W","group_wxid":"g1"}])", monitor(R"("g1")")}),
                  "/group-stat/list?wxid=$W&type=all", R"({"data":[{"group_wxid":"g1","talk_number":"0"}]})");
    // g2 has 3 messages and g1 none, so descending by talk_number puts g2 before g1 although g1
    // was added first.
    addRow("list order by a figure",
                  steps({monitor(R"("g1","g2")"), talk("g2", "m1", d, 3, "08:00:00", "09:00:00")}),
                  "/group-stat/list?wxid=$W&type=all&order=talk_number-desc",
                  R"({"data":[{"group_wxid":"g2"},{"group_wxid":"g1"}]})");
    // m1 invited m2 twice and m3 once, giving 3 invitations from 2 people. m9 has one and ranks
    // below. m2 is listed once, with its join time.
    addRow("invitation rank: repeats count, invitees distinct",
                  steps({R"(["POST","/group-stat/setInviteStat",{"wxid":"$W","group_wxids":["g1"]}])",
                         join("g1", "m2", "m1", "invite"), join("g1", "m2", "m1", "invite"), join("g1", "m3", "m1", "invite"),
                         join("g1", "m4", "m9", "invite")}),
                  "/group-stat/inviteRank?wxid=$W",
                  R"({"data":[{"group_wxid":"g1","member_wxid":"m1","invite_number":"3","invite_people_number":"2",)"
                  R"("invite_list":[{"member_wxid":"m2","in_time":"2026-06-15 12:00:00"},{"member_wxid":"m3"}]},)"
                  R"({"member_wxid":"m9","invite_number":"1"}]})");
    // With group_wxid the rank covers g5 alone.
    addRow("invitation rank of one group",
                  steps({R"(["POST","/group-stat/setInviteStat",{"wxid":"$W","group_wxids":["g5"]}])",
                         join("g5", "m2", "m1", "invite")}),
                  "/group-stat/inviteRank?wxid=$W&group_wxid=g5", R"({"data":[{"member_wxid":"m1","invite_number":"1"}]})");
    // Only m7's later invitation remains after the clean. It was still stored, which shows that g1
    // stayed monitored for invitations.
    addRow("cleaning one group's invitations keeps monitoring",
                  steps({R"(["POST","/group-stat/setInviteStat",{"wxid":"$W","group_wxids":["g1"]}])",
                         join("g1", "m2", "m1", "invite"),
                         R"(["POST","/group-stat/cleaninviteLog",{"wxid":"$W","group_wxid":"g1"}])",
                         join("g1", "m3", "m7", "invite")}),
                  "/group-stat/inviteRank?wxid=$W", R"({"data":[{"member_wxid":"m7","invite_number":"1"}]})");
    addRow("cleaning all invitations",
                  steps({R"(["POST","/group-stat/setInviteStat",{"wxid":"$W","group_wxids":["g1","g2"]}])",
                         join("g1", "m2", "m1", "invite"), join("g2", "m2", "m1", "invite"),
                         R"(["POST","/group-stat/cleanInviteStat",{"wxid":"$W"}])"}),
                  "/group-stat/inviteRank?wxid=$W", R"({"data":[]})");
    // After deleteInviteStat the group's invitations are gone even when it is asked for by name.
    addRow("deleting an invitation group",
                  steps({R"(["POST","/group-stat/setInviteStat",{"wxid":"$W","group_wxids":["g1"]}])",
                         join("g1", "m2", "m1", "invite"),
                         R"(["POST","/group-stat/deleteInviteStat",{"wxid":"$W","group_wxid":"g1"}])"}),
                  "/group-stat/inviteRank?wxid=$W&group_wxid=g1", R"({"data":[]})");
}

void TestStatServerApi::effects()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, steps);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    BACKEND_SERVER(m_backends, backend);
    const QString w = Backends::account(backend);
    StatClient client(server->baseUrl(), server->token(w));
    runSteps(client, steps, w);
    // A step that failed has already marked the test failed, and stopping here keeps a later
    // mismatch from hiding it.
    if (QTest::currentTestFailed())
        return;
    // The query is copied before $W is replaced, so the fetched row text stays as it was.
    const StatClient::Reply r = client.get(QString(query).replace(QLatin1String("$W"), w));
    QCOMPARE(r.errcode(), 0);
    QString where;
    // On a mismatch, where names the place and the whole body is printed with it.
    QVERIFY2(jsonMatches(r.json(), QJsonDocument::fromJson(expected.toUtf8()).object(), &where),
             qPrintable(where + QStringLiteral(" in ") + QString::fromUtf8(r.body)));
}

void TestStatServerApi::historyTwice_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");

    // %1 is source_type, %2 data_type and %3 the data array, for a single batch about g1.
    const QString up = QStringLiteral(R"(["POST","/sync-data/addTask?wxid=$W&type=group_stat",[{"source_type":"%1","data_type":"%2","group_wxid":"g1","data":%3}]])");
    const QString mon = monitor(R"("g1")");
    const QString monInvite = QStringLiteral(R"(["POST","/group-stat/setInviteStat",{"wxid":"$W","group_wxids":["g1"]}])");
    // A live talk of 4 messages today, which the uploaded history adds to.
    const QString live = talk("g1", "m1", Backends::today(), 4, "08:00:00", "09:00:00");
    // Live 4 plus uploaded 20 makes 24. In, out and speakers come from the upload alone (3, 1, 5),
    // and sending the batch again must not double any of them.
    addRow("group_daily adds to live figures",
                  steps({mon, live, up.arg("group", "group_daily",
                                           R"([{"date":"2026-06-01","member_number":"30","in_number":"3","out_number":"1","talk_number":"20","talk_people_number":"5"}])")}),
                  "/group-stat/list?wxid=$W&type=all",
                  R"({"data":[{"in_number":"3","out_number":"1","talk_number":"24","talk_people_number":"5"}]})");
    // The 4 live messages today plus the uploaded 2 and 3 on two other days give 9 messages over 3
    // days. The uploaded in_time is kept.
    addRow("member_daily adds to member data",
                  steps({mon, live, up.arg("group", "member_daily",
                                           R"([{"member_wxid":"m1","in_time":"2026-05-01 10:00:00","first_talk_time":"2026-06-01 08:00:00",)"
                                           R"("last_talk_time":"2026-06-02 08:00:00","dailys":[{"date":"2026-06-01","talk_number":"2"},{"date":"2026-06-02","talk_number":"3"}]}])")}),
                  "/group-stat/memberData?wxid=$W&group_wxid=g1&type=all",
                  R"({"data":[{"member_wxid":"m1","talk_number":"9","active_day_number":"3","in_time":"2026-05-01 10:00:00"}]})");
    // Two identical records make one row, and the replay adds none.
    addRow("out_list is unique per member and time",
                  steps({mon, up.arg("group", "out_list", R"([{"member_wxid":"m5","ctime":"2026-06-01 10:00:00"},{"member_wxid":"m5","ctime":"2026-06-01 10:00:00"}])")}),
                  "/group-stat/outList?wxid=$W&group_wxid=g1&type=all",
                  R"({"data":[{"member_wxid":"m5","out_time":"2026-06-01 10:00:00"}]})");
    addRow("invite_list joins, inviter may be empty",
                  steps({mon, up.arg("group", "invite_list", R"([{"member_wxid":"m6","invite_wxid":"","ctime":"2026-06-02 10:00:00"}])")}),
                  "/group-stat/inviteList?wxid=$W&group_wxid=g1&type=all",
                  R"({"data":[{"member_wxid":"m6","invite_wxid":"","in_time":"2026-06-02 10:00:00"}]})");
    // Four history kinds and one live invitation meet here. The expected 5 invitations from 3
    // people must hold after the first pass and after the replay alike.
    addRow("invitation history: pairs, sums and details",
                  steps({monInvite, up.arg("invite", "member_list", R"([{"invite_wxid":"m1","member_wxid":"m2"},{"invite_wxid":"m1","member_wxid":"m3"}])"),
                         up.arg("invite", "invite_stat", R"([{"member_wxid":"m1","invite_number":4,"invite_people_number":2}])"),
                         up.arg("invite", "invite_stat_list", R"([{"invite_wxid":"m1","member_wxid":"m2","ctime":"2026-06-03 10:00:00"}])"),
                         join("g1", "m8", "m1", "invite")}),
                  "/group-stat/inviteRank?wxid=$W&group_wxid=g1",
                  R"({"data":[{"member_wxid":"m1","invite_number":"5","invite_people_number":"3"}]})");
    // Only dated invitations inside the range count: m3 at the first second of the start day and
    // m4 at the last second of the end day, giving 2 and 2. Left out are m2, one second before the
    // range; m5's m6, one second after it; the undated pair and sum; and the live m8 of today.
    addRow("invitation rank over days: dated invitations of those days only",
                  steps({monInvite, up.arg("invite", "member_list", R"([{"invite_wxid":"m1","member_wxid":"m9"}])"),
                         up.arg("invite", "invite_stat", R"([{"member_wxid":"m1","invite_number":9,"invite_people_number":9}])"),
                         up.arg("invite", "invite_stat_list",
                                R"([{"invite_wxid":"m1","member_wxid":"m2","ctime":"2026-06-01 23:59:59"},)"
                                R"({"invite_wxid":"m1","member_wxid":"m3","ctime":"2026-06-02 00:00:00"},)"
                                R"({"invite_wxid":"m1","member_wxid":"m4","ctime":"2026-06-03 23:59:59"},)"
                                R"({"invite_wxid":"m5","member_wxid":"m6","ctime":"2026-06-04 00:00:00"}])"),
                         join("g1", "m8", "m1", "invite")}),
                  "/group-stat/inviteRank?wxid=$W&group_wxid=g1&start_date=2026-06-02&end_date=2026-06-03",
                  R"({"data":[{"member_wxid":"m1","invite_number":"2","invite_people_number":"2"}]})");
}

void TestStatServerApi::historyTwice()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, steps);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    BACKEND_SERVER(m_backends, backend);
    const QString w = Backends::account(backend);
    StatClient client(server->baseUrl(), server->token(w));
    // $W is replaced once, since the same query is asked before and after the replay.
    const QString q = QString(query).replace(QLatin1String("$W"), w);
    runSteps(client, steps, w);
    if (QTest::currentTestFailed())
        return;
    // The first answer is kept as raw bytes, so the replay must give an identical body, not only
    // matching keys.
    const QByteArray first = client.get(q).body;
    // The same history batches again (live steps are not replayed).
    QJsonArray again;
    // Only steps whose path starts with /sync-data/ are kept. Monitoring and live talks are left
    // out because live talks would add again.
    for (const QJsonValue& s : QJsonDocument::fromJson(steps.toUtf8()).array())
        if (s.toArray().at(1).toString().startsWith(QLatin1String("/sync-data/")))
            again.append(s);
    // The filtered steps are turned back into the text form that the rows use for runSteps.
    runSteps(client, QString::fromUtf8(QJsonDocument(again).toJson()), w);
    const StatClient::Reply r = client.get(q);
    QCOMPARE(r.body, first);
    QString where;
    QVERIFY2(jsonMatches(r.json(), QJsonDocument::fromJson(expected.toUtf8()).object(), &where),
             qPrintable(where + QStringLiteral(" in ") + QString::fromUtf8(r.body)));
}

void TestStatServerApi::unmonitoredReports_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("report"); // one step: [method, path, body]
    QTest::addColumn<int>("errcode");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");

    const QString d = Backends::today();
    const QString invMon = QStringLiteral(R"(["POST","/group-stat/setInviteStat",{"wxid":"$W","group_wxids":["g1"]}])");
    const QString cancel = QStringLiteral(R"(["POST","/group-stat/deleteGroupStat",{"wxid":"$W","group_wxid":"g1"}])");
    const QString all = QStringLiteral("/group-stat/list?wxid=$W&type=all");
    // A talk of 3 is sent, then g1 is cancelled, and the second talk is refused with 40001. After
    // g1 is monitored again it shows zeros, so neither the old 3 nor the refused 2 returns.
    QTest::newRow("a talk pending at a cancel is refused and does not come back")
        << steps({monitor(R"("g1")"), talk("g1", "m1", d, 3, "08:00:00", "09:00:00"), cancel})
        << talk("g1", "m1", d, 2, "10:00:00", "10:00:00") << 40001 << steps({monitor(R"("g1")")}) << all
        << R"({"data":[{"group_wxid":"g1","talk_number":"0","talk_people_number":"0"}]})";
    // A mixed report succeeds with 0. g1 keeps its 2, while g9's 5 is dropped, so monitoring g9
    // afterwards shows 0 for it.
    QTest::newRow("a talk of monitored and unmonitored groups keeps the monitored ones")
        << steps({monitor(R"("g1")")})
        << QStringLiteral(R"(["POST","/group-stat/talk",{"wxid":"$W","data":[)"
                          R"({"date":"%1","group_wxid":"g1","member_wxid":"m1","talk_number":2,"first_talk_time":"","last_talk_time":""},)"
                          R"({"date":"%1","group_wxid":"g9","member_wxid":"m1","talk_number":5,"first_talk_time":"","last_talk_time":""}]}])").arg(d)
        << 0 << steps({monitor(R"("g9")")}) << all
        << R"({"data":[{"group_wxid":"g1","talk_number":"2"},{"group_wxid":"g9","talk_number":"0"}]})";
    // Monitoring for invitations does not admit an activity join, and after activity monitoring
    // starts the group shows no join.
    QTest::newRow("an activity join of a group monitored only for invitations")
        << steps({invMon}) << join("g1", "m2", "m1", "group") << 40001 << steps({monitor(R"("g1")")}) << all
        << R"({"data":[{"group_wxid":"g1","in_number":"0"}]})";
    QTest::newRow("an invitation of a group monitored only for activity")
        << steps({monitor(R"("g1")")}) << join("g1", "m2", "m1", "invite") << 40001 << steps({invMon})
        << "/group-stat/inviteRank?wxid=$W" << R"({"data":[]})";
    // After a cancel a leave is refused, and monitoring again shows out_number 0.
    QTest::newRow("a leave after a cancel")
        << steps({monitor(R"("g1")"), cancel})
        << QStringLiteral(R"(["POST","/group-stat/out",{"wxid":"$W","group_wxid":"g1","member_wxid":"m5","member_name":""}])")
        << 40001 << steps({monitor(R"("g1")")}) << all << R"({"data":[{"group_wxid":"g1","out_number":"0"}]})";
    // A refused member count leaves neither name nor number behind: once monitored, the group
    // shows an empty name and 0.
    QTest::newRow("a member count of an unmonitored group")
        << steps({})
        << QStringLiteral(R"(["POST","/group-stat/memberNumber",{"wxid":"$W","data":[{"group_wxid":"g1","group_name":"A","member_number":10}]}])")
        << 40001 << steps({monitor(R"("g1")")}) << all
        << R"({"data":[{"group_wxid":"g1","group_name":"","member_number":"0"}]})";
    // History before monitoring is accepted and kept. Once monitored, the group starts at the
    // history's day and shows its 3 talks and 1 join.
    QTest::newRow("history of a group not monitored yet is stored")
        << steps({})
        << QStringLiteral(R"(["POST","/sync-data/addTask?wxid=$W&type=group_stat",[{"source_type":"group","data_type":"group_daily","group_wxid":"g1",)"
                          R"("data":[{"date":"2026-06-14","member_number":"9","in_number":"1","out_number":"0","talk_number":"3","talk_people_number":"2"}]}]])")
        << 0 << steps({monitor(R"("g1")")}) << all
        << R"({"data":[{"group_wxid":"g1","start_date":"2026-06-14","talk_number":"3","in_number":"1"}]})";
}

void TestStatServerApi::unmonitoredReports()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, before);
    QFETCH(QString, report);
    QFETCH(int, errcode);
    QFETCH(QString, after);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    BACKEND_SERVER(m_backends, backend);
    const QString w = Backends::account(backend);
    StatClient client(server->baseUrl(), server->token(w));
    runSteps(client, before, w);
    // $W is replaced before parsing. at(1) is the path and at(2) the body.
    const QJsonArray st = QJsonDocument::fromJson(QString(report).replace(QLatin1String("$W"), w).toUtf8()).array();
    // Posted outside runSteps, so its errcode can be compared with the row's expected code, which
    // may be a refusal.
    QCOMPARE(client.post(st.at(1).toString(), st.at(2)).errcode(), errcode);
    runSteps(client, after, w);
    // Checked only after the after-steps, so a failed step in before or after ends the row before
    // the query.
    if (QTest::currentTestFailed())
        return;
    const StatClient::Reply r = client.get(QString(query).replace(QLatin1String("$W"), w));
    QString where;
    QVERIFY2(jsonMatches(r.json(), QJsonDocument::fromJson(expected.toUtf8()).object(), &where),
             qPrintable(where + QStringLiteral(" in ") + QString::fromUtf8(r.body)));
}

void TestStatServerApi::deletionDuringReport_data()
{
    QTest::addColumn<QString>("report");     // one step: [method, path, body] about g1
    QTest::addColumn<bool>("deletionFirst"); // the deletion holds the group when the report comes
    const QString d = Backends::today();
    const QStringList reports = {
        talk("g1", "m1", d, 3, "08:00:00", "09:00:00"),
        QStringLiteral(R"(["POST","/group-stat/out",{"wxid":"$W","group_wxid":"g1","member_wxid":"m1","member_name":""}])"),
        join("g1", "m1", "", "group"),
        QStringLiteral(R"(["POST","/group-stat/memberNumber",{"wxid":"$W","data":[{"group_wxid":"g1","group_name":"A","member_number":10}]}])")};
    // names[i] labels reports.at(i), so both lists must keep the same order and length.
    const char* const names[] = {"talk", "leave", "join", "member count"};
    // Each report gets two rows: in one it meets an uncommitted deletion, in the other the
    // deletion arrives while the report waits.
    for (int i = 0; i < reports.size(); ++i) {
        QTest::newRow(qPrintable(QStringLiteral("%1 waiting at a row while the group goes").arg(QLatin1String(names[i]))))
            << reports.at(i) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 during a deletion").arg(QLatin1String(names[i])))) << reports.at(i) << true;
    }
}

// A report whose statement began before a group deletion committed: it must either commit
// before the deletion deletes, or write nothing for the group. A second connection makes the
// interleaving certain: it holds an uncommitted month row of the group, which the report waits
// for after its look at the monitored groups and the deletion never sees; or it is the deletion,
// holding the group's monitoring row deleted while the report comes.
void TestStatServerApi::deletionDuringReport()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, report);
    QFETCH(bool, deletionFirst);
    BACKEND_SERVER(m_backends, backend);
    // The lock check below reads pg_locks, which PostgreSQL alone has.
    if (backend != QLatin1String("postgresql"))
        QSKIP("one writer at a time on SQLite: nothing to interleave");
    const QString w = Backends::account(backend);
    StatClient client(server->baseUrl(), server->token(w));
    runSteps(client, steps({monitor(R"("g1")")}), w);
    StorePeek store(server->dbUrl());
    // The second connection's transaction stays open, so the next statement is held uncommitted
    // until COMMIT or ROLLBACK.
    QVERIFY(store.exec(QStringLiteral("BEGIN")));
    // The month row carries zeros and the account's own values, so it conflicts with a report's
    // month row of g1.
    QVERIFY(store.exec(deletionFirst
                           ? QStringLiteral("DELETE FROM act_groups WHERE wxid = '%1' AND group_wxid = 'g1'").arg(w)
                           : QStringLiteral("INSERT INTO group_months (wxid, group_wxid, month, talk_number, in_number,"
                                            " out_number, member_max) VALUES ('%1', 'g1', '2026-06', 0, 0, 0, 0)").arg(w)));
    // Counts the sessions that wait for a lock, or gives -1 when no row comes back. 1 means the
    // report is blocked, and 2 means the deletion is blocked as well.
    auto waiting = [&] {
        const QList<QVariantList> r = store.select(QStringLiteral("SELECT count(DISTINCT pid) FROM pg_locks WHERE NOT granted"));
        return r.isEmpty() ? -1 : r.first().at(0).toInt();
    };
    const QJsonArray st = QJsonDocument::fromJson(QString(report).replace(QLatin1String("$W"), w).toUtf8()).array();
    // Started without waiting, so the test can act while the server is still handling it.
    QNetworkReply* sent = client.start({"POST", st.at(1).toString(), StatClient::toBytes(st.at(2)), {}});
    QNetworkReply* deletion = nullptr;
    if (deletionFirst) {
        // QTRY runs the event loop while it polls, so the report may end meanwhile. Either it has
        // already ended or it waits on the deleted row, and COMMIT then lets it go.
        QTRY_VERIFY_WITH_TIMEOUT(sent->isFinished() || waiting() == 1, 30000);
        QVERIFY(store.exec(QStringLiteral("COMMIT")));
    } else {
        // The deletion is sent only once the report waits on the held month row, so the report has
        // already looked at the monitored groups.
        QTRY_COMPARE_WITH_TIMEOUT(waiting(), 1, 30000);
        deletion = client.start(
            {"POST", QStringLiteral("/group-stat/deleteGroupStat"),
             StatClient::toBytes(QJsonObject{{QStringLiteral("wxid"), w}, {QStringLiteral("group_wxid"), QStringLiteral("g1")}}),
             {}});
        // The deletion either waits for the report or has committed.
        QTRY_VERIFY_WITH_TIMEOUT(deletion->isFinished() || waiting() == 2, 30000);
        // Rolling back frees the month row, so the report goes on and the deletion follows it.
        QVERIFY(store.exec(QStringLiteral("ROLLBACK")));
    }
    // When the deletion held first the report must be refused. Otherwise either order is allowed:
    // 0 if the report committed first, or 40001 if it saw the deletion.
    const int code = StatClient::finish(sent).errcode();
    if (deletionFirst)
        QCOMPARE(code, 40001);
    else
        QVERIFY2(code == 0 || code == 40001, qPrintable(QString::number(code)));
    // finish() waits for the deletion as well, and it must succeed.
    if (deletion)
        QCOMPARE(StatClient::finish(deletion).errcode(), 0);

    // Whichever side won, no table keeps a row of g1 for the account afterwards.
    for (const char* t : {"talks", "talk_daily", "group_months", "talk_months", "talk_spans", "talk_members",
                          "talk_totals", "member_counts", "joins", "leaves"})
        QVERIFY2(store.select(QStringLiteral("SELECT 1 FROM %1 WHERE wxid = '%2' AND group_wxid = 'g1'").arg(QLatin1String(t), w))
                     .isEmpty(),
                 t);
    // Checked for the whole account, since g1 was its only group.
    QVERIFY(store.select(QStringLiteral("SELECT 1 FROM member_totals WHERE wxid = '%1'").arg(w)).isEmpty());
    // Monitoring g1 again must show every figure at 0.
    runSteps(client, steps({monitor(R"("g1")")}), w);
    const StatClient::Reply r = client.get(QStringLiteral("/group-stat/list?wxid=%1&type=all").arg(w));
    QString where;
    QVERIFY2(jsonMatches(r.json(), QJsonDocument::fromJson(R"({"data":[{"group_wxid":"g1","member_number":"0","in_number":"0",)"
                                                           R"("out_number":"0","talk_number":"0","talk_people_number":"0"}]})").object(),
                         &where),
             qPrintable(where + QStringLiteral(" in ") + QString::fromUtf8(r.body)));
}

void TestStatServerApi::inviterTies_data()
{
    QTest::addColumn<QString>("invitations"); // invite_stat_list records of group g1
    QTest::addColumn<QString>("extra");       // more history batches of g1 ("" for none)
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("inviters"); // the expected rank

    // %3 fills a single day digit, so rows use days 1 to 9 of one month.
    const QString inv = QStringLiteral(R"({"invite_wxid":"%1","member_wxid":"%2","ctime":"2026-06-0%3 10:00:00"})");
    // Joins records into a JSON array without checking them.
    auto list = [&](const QStringList& rows) { return QLatin1Char('[') + rows.join(QLatin1Char(',')) + QLatin1Char(']'); };
    // Four inviters at two invitees each: whoever reached two first ranks higher, not the ids.
    const QString fourTied = list({inv.arg("a", "a1").arg(1), inv.arg("a", "a2").arg(6), inv.arg("b", "b1").arg(1),
                                   inv.arg("b", "b2").arg(3), inv.arg("c", "c1").arg(2), inv.arg("c", "c2").arg(8),
                                   inv.arg("d", "d1").arg(1), inv.arg("d", "d2").arg(2)});
    // Each inviter reached two invitees on a different day: d on day 2, b on 3, a on 6 and c on 8,
    // so the default rank is d, b, a, c.
    QTest::newRow("equal invitees") << fourTied << QString() << QString() << QStringList{"d", "b", "a", "c"};
    // Ascending by invitee count is still a tie at two, and the earlier-reached inviter stays
    // first, so the order is not simply reversed.
    QTest::newRow("equal invitees, ascending keeps the earlier first")
        << fourTied << QString() << "invite_people_number-asc" << QStringList{"d", "b", "a", "c"};
    // Repeats: invitations count; the second invitation of the same person brings a to two.
    QTest::newRow("equal invitations")
        << list({inv.arg("a", "a1").arg(1), inv.arg("a", "a1").arg(5), inv.arg("b", "b1").arg(2), inv.arg("b", "b2").arg(4)})
        << QString() << "invite_number-desc" << QStringList{"b", "a"};
    // A first invitation of the same person again does not move the time the count was reached.
    QTest::newRow("a repeat does not move the distinct count's time")
        << list({inv.arg("b", "b1").arg(1), inv.arg("b", "b2").arg(3), inv.arg("b", "b1").arg(9), inv.arg("a", "a1").arg(2),
                 inv.arg("a", "a2").arg(4)})
        << QString() << QString() << QStringList{"b", "a"};
    // Undated uploaded pairs are older than any dated invitation.
    QTest::newRow("undated history first")
        << list({inv.arg("b", "b1").arg(1), inv.arg("b", "b2").arg(1)})
        << QStringLiteral(R"({"source_type":"invite","data_type":"member_list","group_wxid":"g1","data":[)"
                          R"({"invite_wxid":"z","member_wxid":"z1"},{"invite_wxid":"z","member_wxid":"z2"}]})")
        << QString() << QStringList{"z", "b"};
    // c and a both reach one invitee on day 1, so the ids decide and a comes before c.
    QTest::newRow("same times: ids decide")
        << list({inv.arg("c", "c1").arg(1), inv.arg("a", "a1").arg(1)}) << QString() << QString()
        << QStringList{"a", "c"};
}

void TestStatServerApi::inviterTies()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, invitations);
    QFETCH(QString, extra);
    QFETCH(QString, order);
    QFETCH(QStringList, inviters);
    BACKEND_SERVER(m_backends, backend);
    const QString w = Backends::account(backend);
    StatClient client(server->baseUrl(), server->token(w));
    // %2 appends a comma and the extra batch when there is one, so a single addTask carries both.
    const QString batches = QStringLiteral(R"([{"source_type":"invite","data_type":"invite_stat_list","group_wxid":"g1","data":%1}%2])")
                                .arg(invitations, extra.isEmpty() ? QString() : QLatin1Char(',') + extra);
    // Monitoring for invitations comes first, then the history in one addTask call.
    runSteps(client,
             QStringLiteral(R"([["POST","/group-stat/setInviteStat",{"wxid":"$W","group_wxids":["g1"]}],)"
                            R"(["POST","/sync-data/addTask?wxid=$W&type=group_stat",%1]])").arg(batches), w);
    if (QTest::currentTestFailed())
        return;
    // The order parameter is added only when the row sets one.
    const StatClient::Reply r = client.get(QStringLiteral("/group-stat/inviteRank?wxid=%1%2")
                                               .arg(w, order.isEmpty() ? QString() : QStringLiteral("&order=") + order));
    QCOMPARE(r.errcode(), 0);
    QStringList got;
    for (const QJsonValue& v : r.json().value(QStringLiteral("data")).toArray())
        got << v.toObject().value(QStringLiteral("member_wxid")).toString();
    // Every store and every repeat of the query answers the same order.
    QCOMPARE(got, inviters);
    QCOMPARE(client.get(QStringLiteral("/group-stat/inviteRank?wxid=%1%2")
                            .arg(w, order.isEmpty() ? QString() : QStringLiteral("&order=") + order)).body, r.body);
}

void TestStatServerApi::exportRuns()
{
    QFETCH_GLOBAL(QString, backend);
    BACKEND_SERVER(m_backends, backend);
    const QString w = Backends::account(backend);
    StatClient client(server->baseUrl(), server->token(w));
    runSteps(client, steps({monitor(R"("g1")"),
                            R"(["POST","/group-stat/memberNumber",{"wxid":"$W","data":[{"group_wxid":"g1","group_name":"Fans, \"west\"","member_number":9}]}])",
                            talk("g1", "m1", Backends::today(), 7, "08:00:00", "09:00:00")}),
             w);
    // The export is asked for by GET, with the range and order in the query. The answer carries a
    // task_id.
    const StatClient::Reply added = client.get(
        QStringLiteral("/export/addTask?task_type=group_daily_stat&wxid=%1&start_date=2026-06-01&end_date=2026-06-15"
                       "&order=stat_date-asc").arg(w));
    QCOMPARE(added.errcode(), 0);
    const QString task = added.json().value(QStringLiteral("task_id")).toString();
    QVERIFY(!task.isEmpty());

    // The runner is woken by the new task; ask until it reports the end.
    const QJsonObject state = exportState(client, task);
    QCOMPARE(state.value(QStringLiteral("errcode")).toInt(), 0);
    // status 1 with percent 100 marks the finished export. exportInterrupted expects 2 for a job
    // left by a runner that is gone.
    QCOMPARE(state.value(QStringLiteral("status")).toInt(), 1);
    QCOMPARE(state.value(QStringLiteral("percent")).toInt(), 100);
    const QString path = state.value(QStringLiteral("file_path")).toString();
    // file_path is scheme-relative: //, the server's host and port, then /export/files/.
    QVERIFY2(path.startsWith(QStringLiteral("//") + QUrl(server->baseUrl()).authority() + QStringLiteral("/export/files/")),
             qPrintable(path));

    // The base "http:" and the scheme-relative path form a whole URL, and no token is sent, so the
    // link alone must fetch the file.
    StatClient anonymous(QStringLiteral("http:"), QString());
    const StatClient::Reply file = anonymous.get(path);
    QCOMPARE(file.status, 200);
    const QList<QByteArray> lines = file.body.split('\n');
    // A header row, then one row per group and day. The group name with its comma and quotes is
    // not a column. g1 shows today with 9 members, 7 messages and 1 speaker.
    QCOMPARE(lines.value(0), QByteArray("group_wxid,date,member_number,in_number,out_number,talk_number,talk_people_number"));
    QCOMPARE(lines.value(1), QByteArray("g1,2026-06-15,9,0,0,7,1"));

    // Another account cannot see it; unknown ids and links are refused.
    StatClient other(server->baseUrl(), server->token(w + QStringLiteral("_other")));
    // Both a task of another account and an unknown id give 40004. A guessed file name under
    // /export/files/ gets a plain 404.
    QCOMPARE(other.get(QStringLiteral("/export/getFile?task_id=") + task).errcode(), 40004);
    QCOMPARE(client.get(QStringLiteral("/export/getFile?task_id=nope")).errcode(), 40004);
    QCOMPARE(anonymous.get(QStringLiteral("//") + QUrl(server->baseUrl()).authority()
                           + QStringLiteral("/export/files/guess.csv")).status, 404);
}

void TestStatServerApi::exportLarge_data()
{
    QTest::addColumn<int>("groups");
    QTest::addColumn<int>("exports");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("firstRow"); // the CSV's first data row
    // An account monitoring 20,000 groups exports from 2000 on: the rows are those of /daily.
    QTest::newRow("20000 groups since 2000, by date") << 20000 << 1 << "stat_date-asc" << "g00000,2026-06-15,0,0,0,0,0";
    QTest::newRow("20000 unnamed groups since 2000, by name") << 20000 << 1 << "group_name-desc" << "g00000,2026-06-15,0,0,0,0,0";
    // g00007 is the only group with talks (5 from one member), so descending by talk_number puts
    // it first.
    QTest::newRow("20000 groups since 2000, by a figure") << 20000 << 1 << "talk_number-desc" << "g00007,2026-06-15,0,0,0,5,1";
    // Twenty exports of 2000 groups each, sent together through sendAll.
    QTest::newRow("twenty at once") << 2000 << 20 << "stat_date-asc" << "g00000,2026-06-15,0,0,0,0,0";
}

void TestStatServerApi::exportLarge()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(int, groups);
    QFETCH(int, exports);
    QFETCH(QString, order);
    QFETCH(QString, firstRow);
    BACKEND_SERVER(m_backends, backend);
    const QString w = Backends::account(backend);
    StatClient client(server->baseUrl(), server->token(w));
    QJsonArray ids;
    // Ids are padded to five digits, so g = 7 gives g00007, and text order matches number order.
    for (int g = 0; g < groups; ++g)
        ids.append(QStringLiteral("g%1").arg(g, 5, 10, QLatin1Char('0')));
    // Every group is set in one request.
    QCOMPARE(client.post(QStringLiteral("/group-stat/setGroupStat"),
                         QJsonObject{{QStringLiteral("wxid"), w}, {QStringLiteral("group_wxids"), ids}}).errcode(), 0);
    runSteps(client, steps({talk("g00007", "m1", Backends::today(), 5, "08:00:00", "09:00:00")}), w);
    const QString add = QStringLiteral("/export/addTask?task_type=group_daily_stat&wxid=%1&start_date=2000-01-01"
                                       "&end_date=%2&order=%3").arg(w, Backends::today(), order);
    QList<StatClient::Call> calls;
    // The same request is queued exports times. Each call gets its own task.
    for (int i = 0; i < exports; ++i)
        calls.append({"GET", add, {}, {}});
    QStringList tasks;
    for (const StatClient::Reply& r : client.sendAll(calls)) {
        QCOMPARE(r.errcode(), 0);
        tasks << r.json().value(QStringLiteral("task_id")).toString();
    }
    // Other requests, writes among them, are answered while the exports run. (Member counts:
    // they change no group's start and no row the checks below look at.)
    QList<StatClient::Call> writes;
    // i is used as member_number, so the 40 bodies differ.
    for (int i = 0; i < 40; ++i)
        writes.append({"POST", QStringLiteral("/group-stat/memberNumber"),
                       StatClient::toBytes(QJsonObject{{QStringLiteral("wxid"), w},
                                                       {QStringLiteral("data"), QJsonArray{QJsonObject{
                                                            {QStringLiteral("group_wxid"), QStringLiteral("g00009")},
                                                            {QStringLiteral("group_name"), QString()},
                                                            {QStringLiteral("member_number"), i}}}}}),
                       {}});
    for (const StatClient::Reply& r : client.sendAll(writes))
        QCOMPARE(r.errcode(), 0);
    // The second page of 1000: with 20000 groups it is full, and with 2000 it is qMin(1000, 1000)
    // = 1000 as well. total must equal the group count.
    const StatClient::Reply page = client.get(QStringLiteral("/group-stat/daily?wxid=%1&start_date=2000-01-01&end_date=%2"
                                                             "&page=2&pagesize=1000").arg(w, Backends::today()));
    QCOMPARE(page.errcode(), 0);
    QCOMPARE(page.json().value(QStringLiteral("data")).toArray().size(), qMin(1000, groups - 1000));
    QCOMPARE(page.json().value(QStringLiteral("pager")).toObject().value(QStringLiteral("total")).toInt(), groups);

    StatClient anonymous(QStringLiteral("http:"), QString());
    for (const QString& task : tasks) {
        const QJsonObject state = exportState(client, task);
        QCOMPARE(state.value(QStringLiteral("status")).toInt(), 1);
        const StatClient::Reply file = anonymous.get(state.value(QStringLiteral("file_path")).toString());
        QCOMPARE(file.status, 200);
        const QList<QByteArray> lines = file.body.split('\n');
        QCOMPARE(lines.size(), groups + 2); // header, rows, and the empty text after the last line end
        QCOMPARE(QString::fromUtf8(lines.at(1)), firstRow);
    }
}

void TestStatServerApi::exportInterrupted()
{
    QFETCH_GLOBAL(QString, backend);
    BACKEND_SERVER(m_backends, backend);
    const QString w = Backends::account(backend);
    StatClient client(server->baseUrl(), server->token(w));
    runSteps(client, steps({monitor(R"("g1")")}), w);
    // A job claimed long ago by an instance that went away (it may have been what stopped it).
    {
        StorePeek store(server->dbUrl());
        // Written straight into the store: status 0 at 10 percent, runner 'gone', claimed one hour
        // (3600 seconds) before Backends::kNow.
        QVERIFY(store.exec(QStringLiteral(
            "INSERT INTO export_jobs (task_id, wxid, params, status, percent, runner, claimed_epoch, file_key, content,"
            " created_epoch, ready_epoch, message) VALUES ('stuck%1', '%1', '{\"start_date\":\"2026-06-01\","
            "\"end_date\":\"2026-06-15\",\"order_field\":\"stat_date\",\"order_desc\":false,\"group_name\":\"\"}',"
            " 0, 10, 'gone', %2, '', '', %2, 0, '')").arg(w).arg(Backends::kNow - 3600)));
    }
    // A new job wakes the runner.
    QCOMPARE(client.get(QStringLiteral("/export/addTask?task_type=group_daily_stat&wxid=%1&start_date=2026-06-01"
                                       "&end_date=2026-06-15").arg(w)).errcode(), 0);
    // The stuck job must end with status 2, and its id must show in the server log.
    const QJsonObject state = exportState(client, QStringLiteral("stuck") + w);
    QCOMPARE(state.value(QStringLiteral("status")).toInt(), 2);
    QVERIFY2(server->log().contains(QStringLiteral("stuck") + w), qPrintable(server->log().right(2000)));
}

void TestStatServerApi::retention_data()
{
    QTest::addColumn<QString>("sent");    // what one account sends
    QTest::addColumn<QString>("kept");    // what another account sends: the first one's rows that remain
    QTest::addColumn<QString>("then");    // what the first account sends next (replacing or deleting)
    QTest::addColumn<QStringList>("command"); // then run on the first account's rows, unless empty

    const QString d = Backends::today();
    const QString up = QStringLiteral(R"(["POST","/sync-data/addTask?wxid=$W&type=group_stat",[{"source_type":"%1","data_type":"%2","group_wxid":"g1","data":%3}]])");
    const QString inv = QStringLiteral(R"(["POST","/group-stat/setInviteStat",{"wxid":"$W","group_wxids":["g1"]}])");
    const QString outM1 = QStringLiteral(R"(["POST","/group-stat/out",{"wxid":"$W","group_wxid":"g1","member_wxid":"m1","member_name":"x"}])");
    const QString outM2 = QStringLiteral(R"(["POST","/group-stat/out",{"wxid":"$W","group_wxid":"g2","member_wxid":"m2","member_name":"y"}])");
    // Two steps joined by a comma and used as one item, which still gives a valid array.
    const QString common = monitor(R"("g1","g2")") + QLatin1Char(',') + inv;
    // The reference sends just what should remain once m1 is forgotten: rows without m1, plus
    // m1-as-inviter rows with the inviter emptied (m3's live join and m6's history join). m2's
    // talks, leaves and invitation of m5 stay.
    QTest::newRow("forget a member everywhere")
        << steps({common, talk("g1", "m1", d, 3, "08:00:00", "09:00:00"), talk("g1", "m2", d, 2, "08:00:00", "10:00:00"),
                  talk("g2", "m1", "2026-06-14", 4, "08:00:00", "09:00:00"), talk("g2", "m2", "2026-06-14", 1, "07:00:00", "07:00:00"),
                  join("g1", "m1", "m2", "group"), join("g1", "m3", "m1", "group"), join("g1", "m4", "m1", "invite"),
                  join("g1", "m5", "m2", "invite"), outM1, outM2,
                  up.arg("group", "member_daily", R"([{"member_wxid":"m1","in_time":"2026-05-01 10:00:00","first_talk_time":"2026-06-01 08:00:00","last_talk_time":"2026-06-02 08:00:00","dailys":[{"date":"2026-06-01","talk_number":"2"}]}])"),
                  up.arg("group", "out_list", R"([{"member_wxid":"m1","ctime":"2026-06-01 10:00:00"},{"member_wxid":"m2","ctime":"2026-06-02 10:00:00"}])"),
                  up.arg("group", "invite_list", R"([{"member_wxid":"m6","invite_wxid":"m1","ctime":"2026-06-02 10:00:00"}])"),
                  up.arg("invite", "member_list", R"([{"invite_wxid":"m1","member_wxid":"m7"},{"invite_wxid":"m2","member_wxid":"m1"}])"),
                  up.arg("invite", "invite_stat", R"([{"member_wxid":"m1","invite_number":4,"invite_people_number":2}])"),
                  up.arg("invite", "invite_stat_list", R"([{"invite_wxid":"m1","member_wxid":"m8","ctime":"2026-06-03 10:00:00"}])")})
        << steps({common, talk("g1", "m2", d, 2, "08:00:00", "10:00:00"), talk("g2", "m2", "2026-06-14", 1, "07:00:00", "07:00:00"),
                  join("g1", "m3", "", "group"), join("g1", "m5", "m2", "invite"), outM2,
                  up.arg("group", "out_list", R"([{"member_wxid":"m2","ctime":"2026-06-02 10:00:00"}])"),
                  up.arg("group", "invite_list", R"([{"member_wxid":"m6","invite_wxid":"","ctime":"2026-06-02 10:00:00"}])")})
        << steps({}) << QStringList{QStringLiteral("forget"), QStringLiteral("m1")};
    // The reference keeps only rows from the --before day on: later group_daily and member days,
    // m2's leave, m9's later invitation, and today's talk and join. m10 has only earlier times and
    // goes. m11 keeps its later last_talk_time while its earlier in_time and first time go.
    QTest::newRow("purge before a day")
        << steps({common, talk("g1", "m1", "2026-06-10", 3, "08:00:00", "09:00:00"), talk("g1", "m2", "2026-06-13", 2, "08:00:00", "10:00:00"),
                  talk("g1", "m2", "2026-05-20", 9, "08:00:00", "10:00:00"), talk("g2", "m12", "2026-04-30", 1, "08:00:00", "08:00:00"),
                  talk("g1", "m2", "2026-06-14", 5, "08:00:00", "10:00:00"), talk("g2", "m1", d, 4, "08:00:00", "09:00:00"),
                  join("g1", "m3", "m1", "group"), outM2,
                  up.arg("group", "group_daily", R"([{"date":"2026-06-01","member_number":"30","in_number":"3","out_number":"1","talk_number":"20","talk_people_number":"5"},{"date":"2026-06-14","member_number":"31","in_number":"1","out_number":"0","talk_number":"2","talk_people_number":"1"}])"),
                  up.arg("group", "member_daily", R"([{"member_wxid":"m9","in_time":"","first_talk_time":"","last_talk_time":"","dailys":[{"date":"2026-06-01","talk_number":"2"},{"date":"2026-06-14","talk_number":"1"}]}])"),
                  // Member records: one with only earlier times, one with times on both sides.
                  up.arg("group", "member_daily", R"([{"member_wxid":"m10","in_time":"2026-06-02 10:00:00","first_talk_time":"2026-06-02 11:00:00","last_talk_time":"2026-06-13 23:59:59","dailys":[{"date":"2026-06-02","talk_number":"4"}]}])"),
                  up.arg("group", "member_daily", R"([{"member_wxid":"m11","in_time":"2026-06-02 10:00:00","first_talk_time":"2026-06-03 11:00:00","last_talk_time":"2026-06-14 09:00:00","dailys":[{"date":"2026-06-03","talk_number":"1"},{"date":"2026-06-14","talk_number":"2"}]}])"),
                  up.arg("group", "out_list", R"([{"member_wxid":"m1","ctime":"2026-06-01 10:00:00"},{"member_wxid":"m2","ctime":"2026-06-14 10:00:00"}])"),
                  up.arg("group", "invite_list", R"([{"member_wxid":"m6","invite_wxid":"m1","ctime":"2026-06-13 23:59:59"}])"),
                  up.arg("invite", "invite_stat_list", R"([{"invite_wxid":"m1","member_wxid":"m8","ctime":"2026-06-03 10:00:00"},{"invite_wxid":"m1","member_wxid":"m9","ctime":"2026-06-14 00:00:00"}])")})
        << steps({common, talk("g1", "m2", "2026-06-14", 5, "08:00:00", "10:00:00"), talk("g2", "m1", d, 4, "08:00:00", "09:00:00"),
                  join("g1", "m3", "m1", "group"), outM2,
                  up.arg("group", "group_daily", R"([{"date":"2026-06-14","member_number":"31","in_number":"1","out_number":"0","talk_number":"2","talk_people_number":"1"}])"),
                  up.arg("group", "member_daily", R"([{"member_wxid":"m9","in_time":"","first_talk_time":"","last_talk_time":"","dailys":[{"date":"2026-06-14","talk_number":"1"}]}])"),
                  up.arg("group", "member_daily", R"([{"member_wxid":"m11","in_time":"","first_talk_time":"","last_talk_time":"2026-06-14 09:00:00","dailys":[{"date":"2026-06-14","talk_number":"2"}]}])"),
                  up.arg("group", "out_list", R"([{"member_wxid":"m2","ctime":"2026-06-14 10:00:00"}])"),
                  up.arg("invite", "invite_stat_list", R"([{"invite_wxid":"m1","member_wxid":"m9","ctime":"2026-06-14 00:00:00"}])")})
        << steps({}) << QStringList{QStringLiteral("purge"), QStringLiteral("--before"), QStringLiteral("2026-06-14")};
    // Three talk steps joined by commas, used as one item of steps.
    const QString talks = talk("g1", "m1", "2026-05-10", 3, "08:00:00", "09:00:00") + QLatin1Char(',')
                          + talk("g2", "m1", "2026-05-11", 4, "08:00:00", "09:00:00") + QLatin1Char(',')
                          + talk("g1", "m2", "2026-06-13", 2, "08:00:00", "10:00:00");
    // Deleting and monitoring g2 again must leave it as empty as in the reference, which sends
    // nothing for g2 beyond monitoring. g1's rows stay.
    QTest::newRow("delete a group")
        << steps({common, talks, talk("g2", "m2", "2026-06-14", 8, "08:00:00", "09:00:00"),
                  up.arg("group", "member_daily", R"([{"member_wxid":"m3","in_time":"","first_talk_time":"","last_talk_time":"","dailys":[{"date":"2026-04-01","talk_number":"20"}]}])").replace(R"("g1")", R"("g2")")})
        << steps({common, talk("g1", "m1", "2026-05-10", 3, "08:00:00", "09:00:00"),
                  talk("g1", "m2", "2026-06-13", 2, "08:00:00", "10:00:00")})
        // Monitored again: it starts empty.
        << steps({R"(["POST","/group-stat/deleteGroupStat",{"wxid":"$W","group_wxid":"g2"}])", monitor(R"("g2")")})
        << QStringList();
    // Uploaded days replace those sent before: fewer messages, none, or a day of a member who
    // also spoke live that day.
    const QString days = QStringLiteral(R"([{"member_wxid":"m1","in_time":"","first_talk_time":"","last_talk_time":"","dailys":%1}])");
    // The second upload replaces each uploaded day, so the three days go from 7, 5 and 1 to 2, 0
    // and 6. The live talks of the same days stay, as in the reference, which sends only the later
    // upload.
    QTest::newRow("an uploaded day replaces")
        << steps({common, talks, up.arg("group", "member_daily", days.arg(R"([{"date":"2026-05-10","talk_number":"7"},{"date":"2026-05-12","talk_number":"5"},{"date":"2026-06-02","talk_number":"1"}])"))})
        << steps({common, talks, up.arg("group", "member_daily", days.arg(R"([{"date":"2026-05-10","talk_number":"2"},{"date":"2026-05-12","talk_number":"0"},{"date":"2026-06-02","talk_number":"6"}])"))})
        << steps({up.arg("group", "member_daily", days.arg(R"([{"date":"2026-05-10","talk_number":"2"},{"date":"2026-05-12","talk_number":"0"},{"date":"2026-06-02","talk_number":"6"}])"))})
        << QStringList();
}

// After forget or purge an account answers as if the removed rows had never been sent.
void TestStatServerApi::retention()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, sent);
    QFETCH(QString, kept);
    QFETCH(QString, then);
    QFETCH(QStringList, command);
    BACKEND_SERVER(m_backends, backend);
    // other is the reference account, whose answers the first account's must match byte for byte.
    const QString w = Backends::account(backend), other = w + QStringLiteral("_kept");
    StatClient client(server->baseUrl(), server->token(w));
    StatClient reference(server->baseUrl(), server->token(other));
    // Order matters: the first account's rows, then the reference's, then the first account's
    // follow-up.
    runSteps(client, sent, w);
    runSteps(reference, kept, other);
    runSteps(client, then, w);
    if (QTest::currentTestFailed())
        return;
    // The command runs as its own process on the store, with the account and db URL. It must exit
    // 0 within 60 s, name the account in its log and never print m1.
    if (!command.isEmpty()) {
        QProcess p;
        p.start(StatServerFixture::program(),
                command + QStringList{QStringLiteral("--account"), w, QStringLiteral("--db"), server->dbUrl()});
        QVERIFY(p.waitForFinished(60000));
        const QString log = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(p.exitCode() == 0, qPrintable(log));
        QVERIFY2(log.contains(w), qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("m1")), qPrintable(log));
    }
    for (const QString& q : {QStringLiteral("/group-stat/list?wxid=$W&type=all"),
                             QStringLiteral("/group-stat/list?wxid=$W&type=date&start_date=2026-06-01&end_date=2026-06-15"),
                             // Whole months and ranges that start and end inside a month.
                             QStringLiteral("/group-stat/list?wxid=$W&type=date&start_date=2026-04-01&end_date=2026-05-31"),
                             QStringLiteral("/group-stat/list?wxid=$W&type=date&start_date=2026-04-15&end_date=2026-06-13"),
                             QStringLiteral("/group-stat/list?wxid=$W&type=date&start_date=2026-05-11&end_date=2026-06-14"),
                             QStringLiteral("/group-stat/list?wxid=$W&type=date&start_date=2026-05-01&end_date=2026-06-30"),
                             QStringLiteral("/group-stat/daily?wxid=$W&start_date=2026-06-01&end_date=2026-06-15&pagesize=100"),
                             QStringLiteral("/group-stat/memberData?wxid=$W&group_wxid=g1&type=all"),
                             QStringLiteral("/group-stat/memberData?wxid=$W&group_wxid=g2&type=all"),
                             QStringLiteral("/group-stat/inviteList?wxid=$W&group_wxid=g1&type=all"),
                             QStringLiteral("/group-stat/outList?wxid=$W&group_wxid=g1&type=all"),
                             QStringLiteral("/group-stat/outList?wxid=$W&group_wxid=g2&type=all"),
                             QStringLiteral("/group-stat/inviteRank?wxid=$W")}) {
        // Every query must give the same bytes for both accounts once $W is replaced by each
        // account.
        const QByteArray got = client.get(QString(q).replace(QLatin1String("$W"), w)).body;
        const QByteArray want = reference.get(QString(q).replace(QLatin1String("$W"), other)).body;
        QVERIFY2(got == want, qPrintable(q + QStringLiteral("\n got  ") + QString::fromUtf8(got)
                                         + QStringLiteral("\n want ") + QString::fromUtf8(want)));
    }
    // The report's groups and members (messages, days and groups each): whole months and ranges
    // that start and end inside a month.
    const QByteArray cookie = reportSession(server->baseUrl(), w, server->token(w), kReportKey, Backends::kNow);
    const QByteArray referenceCookie = reportSession(server->baseUrl(), other, server->token(other), kReportKey,
                                                     Backends::kNow);
    for (const QString& q : {QStringLiteral("/hand/api/top?wxid=$W&start_date=2026-04-01&end_date=2026-06-15"),
                             QStringLiteral("/hand/api/top?wxid=$W&start_date=2026-04-15&end_date=2026-06-13"),
                             QStringLiteral("/hand/api/top?wxid=$W&start_date=2026-05-11&end_date=2026-06-14")}) {
        const QByteArray got = fetch(server->baseUrl() + QString(q).replace(QLatin1String("$W"), w), cookie).body;
        const QByteArray want = fetch(server->baseUrl() + QString(q).replace(QLatin1String("$W"), other), referenceCookie).body;
        // The answer must also carry errcode 0, so two equal error answers do not pass.
        QVERIFY2(got.contains("\"errcode\":0") && got == want,
                 qPrintable(q + QStringLiteral("\n got  ") + QString::fromUtf8(got) + QStringLiteral("\n want ")
                            + QString::fromUtf8(want)));
    }
}

void TestStatServerApi::settings()
{
    QFETCH_GLOBAL(QString, backend);
    BACKEND_SERVER(m_backends, backend);
    const QString w = Backends::account(backend);
    StatClient client(server->baseUrl(), server->token(w));
    // A name never set gives errcode 0 with an empty data object.
    const QJsonObject none = client.get(QStringLiteral("/config/get?config_name=kbo")).json();
    QCOMPARE(none.value(QStringLiteral("errcode")).toInt(), 0);
    QCOMPARE(none.value(QStringLiteral("data")).toObject(), QJsonObject());
    const QJsonObject value{{QStringLiteral("groups"), QJsonArray{QStringLiteral("g1")}}, {QStringLiteral("on"), true}};
    // The value is a nested object, and it must come back equal to it.
    QCOMPARE(client.post(QStringLiteral("/config/set"),
                         QJsonObject{{QStringLiteral("config_name"), QStringLiteral("kbo")},
                                     {QStringLiteral("config_value"), value}}).errcode(), 0);
    QCOMPARE(client.get(QStringLiteral("/config/get?config_name=kbo")).json().value(QStringLiteral("data")).toObject(),
             value);
    // Another account has its own settings.
    StatClient other(server->baseUrl(), server->token(w + QStringLiteral("_other")));
    QCOMPARE(other.get(QStringLiteral("/config/get?config_name=kbo")).json().value(QStringLiteral("data")).toObject(),
             QJsonObject());
}

// Usage counters belong to no account: a purge of every account takes those before the day.
void TestStatServerApi::purgeUsageCounters()
{
    QFETCH_GLOBAL(QString, backend);
    // Needs only the backend's availability here, because the store comes from freshUrl instead of
    // the shared server.
    if (!m_backends.server(backend))
        QSKIP(qPrintable(m_backends.skipReason()));
    QString error;
    QTemporaryDir dir;
    // freshUrl may give no URL without an error. A SQLite file in the temporary dir is used then,
    // and it is removed when the test ends.
    QString url = m_backends.freshUrl(backend, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    if (url.isEmpty())
        url = QStringLiteral("sqlite:") + dir.path() + QStringLiteral("/purge.db");
    // Always purges before the same day on url, with any extra arguments appended. It is true only
    // if the process ends within 60 s with exit code 0.
    auto purge = [&](const QStringList& extra) {
        QProcess p;
        p.start(StatServerFixture::program(), QStringList{QStringLiteral("purge"), QStringLiteral("--before"),
                                                          QStringLiteral("2026-06-14"), QStringLiteral("--db"), url} + extra);
        return p.waitForFinished(60000) && p.exitCode() == 0;
    };
    QVERIFY(purge({})); // creates the store
    StorePeek store(url);
    // One counter row the day before the cut and one on the cut day itself.
    QVERIFY(store.exec(QStringLiteral("INSERT INTO usage_counters (module, field, day, num) VALUES"
                                      " ('109', 'f', '2026-06-13', 1), ('109', 'f', '2026-06-14', 2)")));
    const QString days = QStringLiteral("SELECT day FROM usage_counters ORDER BY day");
    // A purge limited to one account leaves the counters, which belong to no account, so both rows
    // stay.
    QVERIFY(purge({QStringLiteral("--account"), QStringLiteral("someone")}));
    QCOMPARE(store.select(days).size(), 2);
    // Without --account the purge is strictly before the day: the earlier row goes and the cut
    // day's row stays.
    QVERIFY(purge({}));
    const QList<QVariantList> rows = store.select(days);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().at(0).toString(), QStringLiteral("2026-06-14"));
}

void TestStatServerApi::usageCounters()
{
    QFETCH_GLOBAL(QString, backend);
    BACKEND_SERVER(m_backends, backend);
    const QString w = Backends::account(backend);
    StatClient client(server->baseUrl(), server->token(w));
    // module is sent as a number, and the store query below finds it as '109'.
    const QJsonArray report{QJsonObject{{QStringLiteral("module"), 109}, {QStringLiteral("field"), w},
                                        {QStringLiteral("num"), 1}, {QStringLiteral("members"), QStringLiteral("3")}}};
    QCOMPARE(client.post(QStringLiteral("/stat/report"), report).errcode(), 0);
    // Sent twice, and the checks below expect one row whose num is 1+1 = 2.
    QCOMPARE(client.post(QStringLiteral("/stat/report"), report).errcode(), 0);

    // No endpoint reads the counters back; look into the store.
    StorePeek store(server->dbUrl());
    const QList<QVariantList> rows = store.select(
        QStringLiteral("SELECT num, day FROM usage_counters WHERE module = '109' AND field = '%1'").arg(w));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().at(0).toInt(), 2);
    // The row is dated by the server's day, which Backends::today() gives.
    QCOMPARE(rows.first().at(1).toString(), Backends::today());
}

// A QCoreApplication is enough for the network manager and the event loops used above.
QTEST_GUILESS_MAIN(TestStatServerApi)
#include "tst_api.moc"
