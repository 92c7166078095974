// Every task class sends its method, path, query items in order or body, and int argument.

#include "capturingserver.h"
#include "testworld.h"

#include "server/localenterroom.h"
#include "server/localinvitedetail.h"
#include "server/localinviterelation.h"
#include "server/localinvitesum.h"
#include "server/localleaveroom.h"
#include "server/localmemberdailylist.h"
#include "server/localmembermsginfo.h"
#include "server/localroomdaily.h"
#include "server/serverconstants.h"
#include "server/statistichttpmgr.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <hostlog.h>
#include <httptaskstatplugincfg.h>

using Issue = std::function<void()>;
// Registers the callable type with the meta-type system, so QTest data columns can hold a lambda
// that issues one request.
Q_DECLARE_METATYPE(Issue)

namespace {
const QString kMe = testworld::kOperator;
const QString kA = testworld::kRoomA;
const QString kB = testworld::kRoomB;
const QDate kStart(2026, 12, 1);
const QDate kEnd(2026, 12, 10);
// Counts answers from every callback below; tests reset or read it to prove that a task answered
// once, or never.
int g_answers = 0;

// Callbacks matching the two answer signatures the manager's methods take; both only count.
void Answered(int, QString) { ++g_answers; }
void AnsweredWithReply(int, QString, QJsonObject) { ++g_answers; }

QDateTime At(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QByteArray Json(const char* text)
{
    return QByteArray(text);
}
} // namespace

// Sends each CStatisticHttpMgr request to the capturing server and checks method, path, ordered
// query, body, start signal and log line.
class TestRequestShape : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shape_data();
    void shape();
    void headers();
    void guards_data();
    void guards();
    void historyInPieces_data();
    void historyInPieces();

private:
    QTemporaryDir m_home;
    CapturingServer m_server;
};

void TestRequestShape::initTestCase()
{
    QVERIFY(m_home.isValid());
    testworld::Setup(m_home);
    QVERIFY(m_server.listen());
    // Unlike the host test, this base URL has no trailing slash.
    qputenv("VANTOR_STAT_URL", m_server.baseUrl().toUtf8());
    qputenv("VANTOR_STAT_TOKEN", "tok-shape-123");
}

void TestRequestShape::shape_data()
{
    QTest::addColumn<Issue>("issue");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    // Items are compared as an ordered list, so a reordering fails the row even when the same
    // items are sent.
    QTest::addColumn<QStringList>("query");
    QTest::addColumn<QByteArray>("body"); // JSON, compared as JSON; empty for GET
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("logLine"); // an info line logged with the request, if any

    // The singleton is taken here, in the data function, and captured by pointer in each row's
    // lambda; the lambdas only run later in shape().
    CStatisticHttpMgr* m = CStatisticHttpMgr::Instance();
    const QString all = QStringLiteral("type=all");
    const QStringList dateRange{QStringLiteral("type=date"), QStringLiteral("start_date=2026-12-01"),
                                QStringLiteral("end_date=2026-12-10")};
    const QString wx = QStringLiteral("wxid=") + kMe;
    const QString gA = QStringLiteral("group_wxid=") + kA;

    QTest::newRow("CGetActiveRoomList") << Issue([=] { m->GetActiveRoomList(kMe, AnsweredWithReply); })
        << QByteArray("GET") << "/group-stat/groups" << QStringList{wx} << QByteArray() << 1 << QString();
    QTest::newRow("CGetActiveSumData all, order")
        << Issue([=] { m->GetActiveSumData(kMe, 1, kStart, kEnd, QStringLiteral("talk_number-desc"), AnsweredWithReply); })
        << QByteArray("GET") << "/group-stat/list" << QStringList{wx, all, QStringLiteral("order=talk_number-desc")}
        << QByteArray() << 1 << QString();
    QTest::newRow("CGetActiveSumData date range")
        << Issue([=] { m->GetActiveSumData(kMe, 2, kStart, kEnd, QString(), AnsweredWithReply); })
        << QByteArray("GET") << "/group-stat/list" << (QStringList{wx} + dateRange) << QByteArray() << 1 << QString();
    // With the end before the start, both dates are dropped while type=date stays.
    QTest::newRow("CGetActiveSumData end before start")
        << Issue([=] { m->GetActiveSumData(kMe, 2, kEnd, kStart, QString(), AnsweredWithReply); })
        << QByteArray("GET") << "/group-stat/list" << QStringList{wx, QStringLiteral("type=date")} << QByteArray() << 1
        << QString();
    // The search text, with a space, a plus and an ampersand, must come back from queryItems()
    // exactly as written; order 2 is sent as group_name-desc.
    QTest::newRow("CGetActiveDailyData by name, search")
        << Issue([=] { m->GetActiveDailyData(kMe, kStart, kEnd, 2, QStringLiteral("宝妈 +1&"), 2, 50, AnsweredWithReply); })
        << QByteArray("GET") << "/group-stat/daily"
        << QStringList{wx, QStringLiteral("start_date=2026-12-01"), QStringLiteral("end_date=2026-12-10"),
                       QStringLiteral("order=group_name-desc"), QStringLiteral("group_name=宝妈 +1&"),
                       QStringLiteral("page=2"), QStringLiteral("pagesize=50")}
        << QByteArray() << 1 << QString();
    // An invalid start drops both dates; order 0 is sent as stat_date-asc.
    QTest::newRow("CGetActiveDailyData invalid start")
        << Issue([=] { m->GetActiveDailyData(kMe, QDate(), kEnd, 0, QString(), 1, 20, AnsweredWithReply); })
        << QByteArray("GET") << "/group-stat/daily"
        << QStringList{wx, QStringLiteral("order=stat_date-asc"), QStringLiteral("page=1"), QStringLiteral("pagesize=20")}
        << QByteArray() << 1 << QString();
    QTest::newRow("CGetActiveMemberData")
        << Issue([=] { m->GetActiveMemberData(kMe, kA, 2, kStart, kEnd, QStringLiteral("talk_number-desc"), AnsweredWithReply); })
        << QByteArray("GET") << "/group-stat/memberData"
        << (QStringList{wx, gA} + dateRange + QStringList{QStringLiteral("order=talk_number-desc")}) << QByteArray() << 1
        << QString();
    // Type 1 sends type=all, and the invalid dates add nothing.
    QTest::newRow("CGetActiveEnterInfo")
        << Issue([=] { m->GetActiveEnterInfo(kMe, kA, 1, QDate(), QDate(), AnsweredWithReply); })
        << QByteArray("GET") << "/group-stat/inviteList" << QStringList{wx, gA, all} << QByteArray() << 1 << QString();
    QTest::newRow("CGetActiveLeaveInfo")
        << Issue([=] { m->GetActiveLeaveInfo(kMe, kA, 2, kStart, kEnd, AnsweredWithReply); })
        << QByteArray("GET") << "/group-stat/outList" << (QStringList{wx, gA} + dateRange) << QByteArray() << 1
        << QString();

    // Kind is 1 for the GET reads above and 2 for the POST writes; the export GETs further down
    // also expect 2.
    QTest::newRow("CAddActiveRoomList") << Issue([=] { m->AddActiveRoomList(kMe, {kA, kB}, Answered); })
        << QByteArray("POST") << "/group-stat/setGroupStat" << QStringList()
        << Json(R"({"wxid":"wxid_op","group_wxids":["1001@chatroom","1002@chatroom"]})") << 2 << QString();
    QTest::newRow("CDeleteActiveRoom") << Issue([=] { m->DeleteActiveRoom(kMe, kA, Answered); })
        << QByteArray("POST") << "/group-stat/deleteGroupStat" << QStringList()
        << Json(R"({"wxid":"wxid_op","group_wxid":"1001@chatroom"})") << 2 << QString();
    // The body carries each room's name and member count from the test world; this row also
    // expects an info log line that starts with the given text and ends with the exact body sent.
    QTest::newRow("CSetActiveMemberCount") << Issue([=] { m->SetActiveMemberCount(kMe, {kA, kB}, AnsweredWithReply); })
        << QByteArray("POST") << "/group-stat/memberNumber" << QStringList()
        << Json(R"({"wxid":"wxid_op","data":[{"group_wxid":"1001@chatroom","group_name":"宝妈群 💐","member_number":4},)"
                R"({"group_wxid":"1002@chatroom","group_name":"拼车, 南山","member_number":2}]})")
        << 2 << QStringLiteral("上报活跃统计的群成员数量 path:/group-stat/memberNumber data:");
    // This and CSetInviteEnterRoom share /group-stat/invite; only the "source" value, "group" or
    // "invite", tells them apart.
    QTest::newRow("CSetActiveEnterRoom")
        << Issue([=] { m->SetActiveEnterRoom(kMe, kA, QStringLiteral("wxid_amy"), QStringLiteral("wxid_bob"), AnsweredWithReply); })
        << QByteArray("POST") << "/group-stat/invite" << QStringList()
        << Json(R"({"wxid":"wxid_op","group_wxid":"1001@chatroom","member_wxid":"wxid_bob","invite_wxid":"wxid_amy","source":"group"})")
        << 2 << QString();
    QTest::newRow("CSetActiveLeaveRoom")
        << Issue([=] { m->SetActiveLeaveRoom(kMe, kA, QStringLiteral("wxid_cat"), QStringLiteral("小猫"), AnsweredWithReply); })
        << QByteArray("POST") << "/group-stat/out" << QStringList()
        << Json(R"({"wxid":"wxid_op","group_wxid":"1001@chatroom","member_wxid":"wxid_cat","member_name":"小猫"})") << 2
        << QString();
    CLocalMemberMsgInfo talk;
    talk.date = kStart;
    talk.strRoomWxid = kA;
    talk.strMemberWxid = QStringLiteral("wxid_amy");
    talk.iMsgCount = 7;
    talk.dtFirstMsg = At("2026-12-01 08:00:00");
    talk.dtLastMsg = At("2026-12-01 21:30:05");
    // The date is sent both at the top level and inside each item.
    QTest::newRow("CSetActiveMsgInfo") << Issue([=] { m->SetActiveMsgInfo(kMe, kStart, {talk}, Answered); })
        << QByteArray("POST") << "/group-stat/talk" << QStringList()
        << Json(R"({"wxid":"wxid_op","date":"2026-12-01","data":[{"date":"2026-12-01","group_wxid":"1001@chatroom",)"
                R"("member_wxid":"wxid_amy","talk_number":7,"first_talk_time":"2026-12-01 08:00:00","last_talk_time":"2026-12-01 21:30:05"}]})")
        << 2 << QString();

    QTest::newRow("CGetInviteRank all groups") << Issue([=] { m->GetInviteRank(kMe, QString(), QString(), AnsweredWithReply); })
        << QByteArray("GET") << "/group-stat/inviteRank" << QStringList{wx} << QByteArray() << 1 << QString();
    QTest::newRow("CGetInviteRank one group, order")
        << Issue([=] { m->GetInviteRank(kMe, kA, QStringLiteral("invite_number-desc"), AnsweredWithReply); })
        << QByteArray("GET") << "/group-stat/inviteRank"
        << QStringList{wx, gA, QStringLiteral("order=invite_number-desc")} << QByteArray() << 1 << QString();
    QTest::newRow("CGetInviteRank one group, days")
        << Issue([=] {
               // The optional trailing dates add start_date and end_date after the group item.
               m->GetInviteRank(kMe, kA, QString(), AnsweredWithReply, QDate(2026, 3, 2), QDate(2026, 3, 3));
           })
        << QByteArray("GET") << "/group-stat/inviteRank"
        << QStringList{wx, gA, QStringLiteral("start_date=2026-03-02"), QStringLiteral("end_date=2026-03-03")}
        << QByteArray() << 1 << QString();
    QTest::newRow("CAddInviteRoomList") << Issue([=] { m->AddInviteRoomList(kMe, {kB}, Answered); })
        << QByteArray("POST") << "/group-stat/setInviteStat" << QStringList()
        << Json(R"({"wxid":"wxid_op","group_wxids":["1002@chatroom"]})") << 2 << QString();
    QTest::newRow("CDeleteInviteRoom") << Issue([=] { m->DeleteInviteRoom(kMe, kB, Answered); })
        << QByteArray("POST") << "/group-stat/deleteInviteStat" << QStringList()
        << Json(R"({"wxid":"wxid_op","group_wxid":"1002@chatroom"})") << 2 << QString();
    QTest::newRow("CClearInviteRoomList") << Issue([=] { m->ClearInviteRoomList(kMe, Answered); })
        << QByteArray("POST") << "/group-stat/cleanInviteStat" << QStringList() << Json(R"({"wxid":"wxid_op"})") << 2
        << QString();
    QTest::newRow("CClearInviteData") << Issue([=] { m->ClearInviteData(kMe, kB, Answered); })
        << QByteArray("POST") << "/group-stat/cleaninviteLog" << QStringList()
        << Json(R"({"wxid":"wxid_op","group_wxid":"1002@chatroom"})") << 2 << QString();
    QTest::newRow("CSetInviteEnterRoom")
        << Issue([=] { m->SetInviteEnterRoom(kMe, kA, QStringLiteral("wxid_amy"), QStringLiteral("wxid_bob"), AnsweredWithReply); })
        << QByteArray("POST") << "/group-stat/invite" << QStringList()
        << Json(R"({"wxid":"wxid_op","group_wxid":"1001@chatroom","member_wxid":"wxid_bob","invite_wxid":"wxid_amy","source":"invite"})")
        << 2 << QString();

    // config_name is "kbo_plugin_cfg_" followed by the plugin id that the test world sets.
    QTest::newRow("CGetPluginCfg") << Issue([=] { m->GetPluginCfg(AnsweredWithReply); })
        << QByteArray("GET") << "/config/get" << QStringList{QStringLiteral("config_name=kbo_plugin_cfg_ZIRiviRevorurur")}
        << QByteArray() << 1 << QString();
    QTest::newRow("CSetPluginCfg")
        << Issue([=] { m->SetPluginCfg(QJsonObject{{QStringLiteral("active_is_open"), true}}, Answered); })
        << QByteArray("POST") << "/config/set" << QStringList()
        << Json(R"({"config_name":"kbo_plugin_cfg_ZIRiviRevorurur","config_value":{"active_is_open":true}})") << 2
        << QString();

    // Every history upload shares this path and query; rows differ only in data_type and
    // source_type within a one-element array body.
    const QStringList sync{wx, QStringLiteral("type=group_stat")};
    CLocalRoomDaily day;
    day.date = kStart;
    day.iMemberCount = 4;
    day.iJoinCount = 3;
    day.iLeaveCount = 1;
    day.iTalkerCount = 2;
    day.iMsgCount = 9;
    // Room daily counts go out as decimal text, as CLocalRoomDaily::toJson writes them.
    QTest::newRow("CUploadActiveRoomDailyData")
        << Issue([=] { m->UploadActiveRoomDailyData(kMe, kA, {day}, AnsweredWithReply); })
        << QByteArray("POST") << "/sync-data/addTask" << sync
        << Json(R"([{"data":[{"date":"2026-12-01","in_number":"3","member_number":"4","out_number":"1","talk_number":"9",)"
                R"("talk_people_number":"2"}],"data_type":"group_daily","group_wxid":"1001@chatroom","source_type":"group"}])")
        << 2 << QStringLiteral("同步上传活跃统计的群汇总数据 1001@chatroom-->宝妈群 💐 path:/sync-data/addTask data:");
    CLocalMemberDailyList member;
    member.strRoomWxid = kA;
    member.strMemberWxid = QStringLiteral("wxid_amy");
    member.dtFirstMsg = At("2026-12-01 08:00:00");
    member.listDailys = {CLocalMemberDaily{kStart, 5}};
    QTest::newRow("CUploadActiveMemberDailyData")
        << Issue([=] { m->UploadActiveMemberDailyData(kMe, kA, member, AnsweredWithReply); })
        << QByteArray("POST") << "/sync-data/addTask" << sync
        << Json(R"([{"data":[{"member_wxid":"wxid_amy","in_time":"","first_talk_time":"2026-12-01 08:00:00","last_talk_time":"",)"
                R"("dailys":[{"date":"2026-12-01","talk_number":"5"}]}],"data_type":"member_daily","group_wxid":"1001@chatroom","source_type":"group"}])")
        << 2 << QStringLiteral("同步上传活跃统计的成员数据 1001@chatroom-->宝妈群 💐 path:/sync-data/addTask data:");
    CLocalLeaveRoom leave{kA, QStringLiteral("wxid_cat"), At("2026-11-30 10:00:00")};
    // For this and the next rows, only the log prefix up to the arrow is checked before the body
    // at the line's end.
    QTest::newRow("CUploadActiveLeaveData") << Issue([=] { m->UploadActiveLeaveData(kMe, kA, {leave}, AnsweredWithReply); })
        << QByteArray("POST") << "/sync-data/addTask" << sync
        << Json(R"([{"data":[{"member_wxid":"wxid_cat","ctime":"2026-11-30 10:00:00"}],"data_type":"out_list",)"
                R"("group_wxid":"1001@chatroom","source_type":"group"}])")
        << 2 << QStringLiteral("同步上传活跃统计的退群数据 1001@chatroom-->");
    CLocalEnterRoom enter{kA, QString(), QStringLiteral("wxid_bob"), At("2026-11-29 09:00:00")};
    QTest::newRow("CUploadActiveEnterData") << Issue([=] { m->UploadActiveEnterData(kMe, kA, {enter}, AnsweredWithReply); })
        << QByteArray("POST") << "/sync-data/addTask" << sync
        << Json(R"([{"data":[{"invite_wxid":"","member_wxid":"wxid_bob","ctime":"2026-11-29 09:00:00"}],"data_type":"invite_list",)"
                R"("group_wxid":"1001@chatroom","source_type":"group"}])")
        << 2 << QStringLiteral("同步上传活跃统计的进群数据 1001@chatroom-->");
    CLocalInviteRelation pair{kA, QStringLiteral("wxid_amy"), QStringLiteral("wxid_bob")};
    QTest::newRow("CUploadInviteRelationData")
        << Issue([=] { m->UploadInviteRelationData(kMe, kA, {pair}, AnsweredWithReply); })
        << QByteArray("POST") << "/sync-data/addTask" << sync
        << Json(R"([{"data":[{"invite_wxid":"wxid_amy","member_wxid":"wxid_bob"}],"data_type":"member_list",)"
                R"("group_wxid":"1001@chatroom","source_type":"invite"}])")
        << 2 << QStringLiteral("同步上传邀请统计的邀请数据 1001@chatroom-->");
    CLocalInviteSum sum{QStringLiteral("wxid_amy"), 3, 2};
    // Invite sums keep their JSON numbers inside the same envelope.
    QTest::newRow("CUploadInviteSumData") << Issue([=] { m->UploadInviteSumData(kMe, kA, {sum}, AnsweredWithReply); })
        << QByteArray("POST") << "/sync-data/addTask" << sync
        << Json(R"([{"data":[{"member_wxid":"wxid_amy","invite_number":3,"invite_people_number":2}],"data_type":"invite_stat",)"
                R"("group_wxid":"1001@chatroom","source_type":"invite"}])")
        << 2 << QStringLiteral("同步上传邀请统计的汇总数据 1001@chatroom-->");
    CLocalInviteDetail detail{kA, QStringLiteral("wxid_amy"), QStringLiteral("wxid_bob"), At("2026-11-28 12:00:00")};
    QTest::newRow("CUploadInviteDetailData")
        << Issue([=] { m->UploadInviteDetailData(kMe, kA, {detail}, AnsweredWithReply); })
        << QByteArray("POST") << "/sync-data/addTask" << sync
        << Json(R"([{"data":[{"invite_wxid":"wxid_amy","member_wxid":"wxid_bob","ctime":"2026-11-28 12:00:00"}],)"
                R"("data_type":"invite_stat_list","group_wxid":"1001@chatroom","source_type":"invite"}])")
        << 2 << QStringLiteral("同步上传邀请统计的详情数据 1001@chatroom-->");

    // The expected query fixes the order start_date, end_date, order, group_name, so the sent
    // order cannot depend on how this hash iterates.
    const QHash<QString, QString> params{{QStringLiteral("start_date"), QStringLiteral("2026-12-01")},
                                         {QStringLiteral("end_date"), QStringLiteral("2026-12-10")},
                                         {QStringLiteral("order"), QStringLiteral("stat_date-asc")},
                                         {QStringLiteral("group_name"), QStringLiteral("读书")}};
    // task_type comes before wxid in this query, unlike the other reads.
    QTest::newRow("CAddExportTask")
        << Issue([=] { m->AddExportTask(kMe, params, [](int, QString, QString) { ++g_answers; }); })
        << QByteArray("GET") << "/export/addTask"
        << QStringList{QStringLiteral("task_type=group_daily_stat"), wx, QStringLiteral("start_date=2026-12-01"),
                       QStringLiteral("end_date=2026-12-10"), QStringLiteral("order=stat_date-asc"),
                       QStringLiteral("group_name=读书")}
        << QByteArray() << 2 << QString();
    QTest::newRow("CQueryExportTask")
        << Issue([=] { m->QueryExportTask(QStringLiteral("t-1"), [](int, QString, int, int, QString) { ++g_answers; }); })
        << QByteArray("GET") << "/export/getFile" << QStringList{QStringLiteral("task_id=t-1")} << QByteArray() << 2
        << QString();
    // A task built by hand and given to AddTask directly, not through a manager method; the
    // logged-in user plays no part in its body.
    QTest::newRow("CHttpTaskStatPluginCfg") << Issue([=] {
        auto* task = new CHttpTaskStatPluginCfg();
        task->SetStatData(QJsonArray{QJsonObject{{QStringLiteral("module"), 109}}});
        task->SetCallback(Answered);
        m->AddTask(task);
    }) << QByteArray("POST") << "/stat/report" << QStringList() << Json(R"([{"module":109}])") << 2 << QString();
}

void TestRequestShape::shape()
{
    QFETCH(Issue, issue);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QStringList, query);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, logLine);

    // Reset on every row, because shape() runs once per data row against the one shared server and
    // log.
    m_server.reset();
    CHostLog::ClearMemory();
    g_answers = 0;
    // Connected before issue(), so an emission during AddTask itself is also recorded.
    QSignalSpy started(CStatisticHttpMgr::Instance(), &CHttpMgr::sgnRequestStarted);

    issue();
    // The callback runs after the server has answered, so by then the request has been recorded.
    QTRY_COMPARE_WITH_TIMEOUT(g_answers, 1, 15000);

    // Exactly one request: these small bodies are neither retried nor split.
    QCOMPARE(m_server.requests.size(), 1);
    const CapturingServer::Request& request = m_server.requests.first();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path(), path);
    QCOMPARE(request.queryItems(), query);
    if (body.isEmpty()) {
        QVERIFY(request.body.isEmpty());
    } else {
        const QJsonDocument expected = QJsonDocument::fromJson(body);
        QVERIFY2(!expected.isNull(), body.constData());
        // Compared as parsed documents, so key order inside objects does not matter, while array
        // order does.
        QCOMPARE(QJsonDocument::fromJson(request.body), expected);
        // Compact, as sent.
        QVERIFY(!request.body.contains('\n'));
    }
    // sgnRequestStarted carries path, method and kind, and is emitted once per task.
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.first().at(0).toString(), path);
    QCOMPARE(started.first().at(1).toByteArray(), method);
    QCOMPARE(started.first().at(2).toInt(), kind);

    if (!logLine.isEmpty()) {
        const QStringList infos = CHostLog::Texts(CHostLog::Info);
        // Takes the first info line starting with the prefix; that line must end with the request
        // body exactly as sent.
        const auto found = std::find_if(infos.cbegin(), infos.cend(), [&](const QString& t) { return t.startsWith(logLine); });
        QVERIFY2(found != infos.cend(), qPrintable(infos.join(QLatin1Char('\n'))));
        QVERIFY(found->endsWith(QString::fromUtf8(request.body)));
    }
}

void TestRequestShape::headers()
{
    m_server.reset();
    g_answers = 0;
    CStatisticHttpMgr::Instance()->DeleteActiveRoom(kMe, kA, Answered);
    QTRY_COMPARE_WITH_TIMEOUT(g_answers, 1, 15000);
    // value(0) gives a default Request when nothing was captured, so the header checks fail
    // instead of reading out of range.
    const CapturingServer::Request request = m_server.requests.value(0);
    // Header names are looked up in lower case.
    QCOMPARE(request.headers.value("authorization"), QByteArray("Bearer tok-shape-123"));
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    QVERIFY(!request.headers.value("idempotency-key").isEmpty());
    const qint64 clientTime = request.headers.value("x-client-time").toLongLong();
    // x-client-time is in seconds since the epoch and must be within 10 minutes of the test's
    // clock.
    QVERIFY(qAbs(clientTime - QDateTime::currentSecsSinceEpoch()) < 600);

    // A second task has its own key.
    m_server.reset();
    CStatisticHttpMgr::Instance()->DeleteActiveRoom(kMe, kA, Answered);
    // g_answers is not reset between parts, so the waits count on to 2 and then 3.
    QTRY_COMPARE_WITH_TIMEOUT(g_answers, 2, 15000);
    QVERIFY(m_server.requests.value(0).headers.value("idempotency-key") != request.headers.value("idempotency-key"));

    // Without a token no Authorization header is sent.
    qputenv("VANTOR_STAT_TOKEN", "");
    m_server.reset();
    CStatisticHttpMgr::Instance()->GetActiveRoomList(kMe, AnsweredWithReply);
    QTRY_COMPARE_WITH_TIMEOUT(g_answers, 3, 15000);
    QVERIFY(!m_server.requests.value(0).headers.contains("authorization"));
    // Restores the token so the later tests again send an authorization header.
    qputenv("VANTOR_STAT_TOKEN", "tok-shape-123");
}

void TestRequestShape::guards_data()
{
    QTest::addColumn<Issue>("issue");
    CStatisticHttpMgr* m = CStatisticHttpMgr::Instance();
    // A default QString stands for a missing id; each row omits one required id or passes an empty
    // list.
    const QString none;
    const QString amy = QStringLiteral("wxid_amy");
    QTest::newRow("CGetActiveRoomList no wxid") << Issue([=] { m->GetActiveRoomList(none, AnsweredWithReply); });
    QTest::newRow("CGetActiveSumData no wxid") << Issue([=] { m->GetActiveSumData(none, 1, kStart, kEnd, none, AnsweredWithReply); });
    QTest::newRow("CGetActiveDailyData no wxid") << Issue([=] { m->GetActiveDailyData(none, kStart, kEnd, 0, none, 1, 20, AnsweredWithReply); });
    QTest::newRow("CGetActiveMemberData no group") << Issue([=] { m->GetActiveMemberData(kMe, none, 1, kStart, kEnd, none, AnsweredWithReply); });
    QTest::newRow("CGetActiveEnterInfo no group") << Issue([=] { m->GetActiveEnterInfo(kMe, none, 1, kStart, kEnd, AnsweredWithReply); });
    QTest::newRow("CGetActiveLeaveInfo no wxid") << Issue([=] { m->GetActiveLeaveInfo(none, kA, 1, kStart, kEnd, AnsweredWithReply); });
    QTest::newRow("CAddActiveRoomList empty list") << Issue([=] { m->AddActiveRoomList(kMe, {}, Answered); });
    QTest::newRow("CDeleteActiveRoom no group") << Issue([=] { m->DeleteActiveRoom(kMe, none, Answered); });
    QTest::newRow("CSetActiveMemberCount empty list") << Issue([=] { m->SetActiveMemberCount(kMe, {}, AnsweredWithReply); });
    QTest::newRow("CSetActiveEnterRoom no inviter") << Issue([=] { m->SetActiveEnterRoom(kMe, kA, none, amy, AnsweredWithReply); });
    QTest::newRow("CSetActiveLeaveRoom no member") << Issue([=] { m->SetActiveLeaveRoom(kMe, kA, none, none, AnsweredWithReply); });
    QTest::newRow("CSetActiveMsgInfo no wxid") << Issue([=] { m->SetActiveMsgInfo(none, kStart, {}, Answered); });
    QTest::newRow("CGetInviteRank no wxid") << Issue([=] { m->GetInviteRank(none, kA, none, AnsweredWithReply); });
    QTest::newRow("CAddInviteRoomList empty list") << Issue([=] { m->AddInviteRoomList(kMe, {}, Answered); });
    QTest::newRow("CDeleteInviteRoom no group") << Issue([=] { m->DeleteInviteRoom(kMe, none, Answered); });
    QTest::newRow("CClearInviteRoomList no wxid") << Issue([=] { m->ClearInviteRoomList(none, Answered); });
    QTest::newRow("CClearInviteData no group") << Issue([=] { m->ClearInviteData(kMe, none, Answered); });
    QTest::newRow("CSetInviteEnterRoom no member") << Issue([=] { m->SetInviteEnterRoom(kMe, kA, amy, none, AnsweredWithReply); });
    QTest::newRow("CUploadActiveRoomDailyData no group") << Issue([=] { m->UploadActiveRoomDailyData(kMe, none, {}, AnsweredWithReply); });
    QTest::newRow("CUploadActiveMemberDailyData no wxid") << Issue([=] { m->UploadActiveMemberDailyData(none, kA, {}, AnsweredWithReply); });
    QTest::newRow("CUploadActiveLeaveData no group") << Issue([=] { m->UploadActiveLeaveData(kMe, none, {}, AnsweredWithReply); });
    QTest::newRow("CUploadActiveEnterData no wxid") << Issue([=] { m->UploadActiveEnterData(none, kA, {}, AnsweredWithReply); });
    QTest::newRow("CUploadInviteRelationData no group") << Issue([=] { m->UploadInviteRelationData(kMe, none, {}, AnsweredWithReply); });
    QTest::newRow("CUploadInviteSumData no group") << Issue([=] { m->UploadInviteSumData(kMe, none, {}, AnsweredWithReply); });
    QTest::newRow("CUploadInviteDetailData no group") << Issue([=] { m->UploadInviteDetailData(kMe, none, {}, AnsweredWithReply); });
    QTest::newRow("CQueryExportTask no task id") << Issue([=] { m->QueryExportTask(none, [](int, QString, int, int, QString) { ++g_answers; }); });
}

void TestRequestShape::guards()
{
    QFETCH(Issue, issue);
    g_answers = 0;
    QSignalSpy started(CStatisticHttpMgr::Instance(), &CHttpMgr::sgnRequestStarted);
    // Read before issuing, so tasks still pending from earlier tests do not affect the comparison.
    const int pending = CStatisticHttpMgr::Instance()->PendingCount();
    issue();
    // The refusal is synchronous: no task was created, so nothing can answer later.
    QCOMPARE(started.size(), 0);
    QCOMPARE(CStatisticHttpMgr::Instance()->PendingCount(), pending);
    QCOMPARE(g_answers, 0);
}

void TestRequestShape::historyInPieces_data()
{
    // Index of the request that gets an error body; requests are counted from 0 since reset().
    QTest::addColumn<int>("refused"); // the piece the server refuses, -1 for none
    // The single answer code the whole batch must report.
    QTest::addColumn<int>("code");
    QTest::newRow("every piece accepted") << -1 << 0;
    QTest::newRow("second piece refused") << 1 << 40001;
}

void TestRequestShape::historyInPieces()
{
    QFETCH(int, refused);
    QFETCH(int, code);
    m_server.reset();
    m_server.setResponder([refused](const CapturingServer::Request&, int index) {
        CapturingServer::Response response;
        // Only the request at index refused gets the error body; every other request gets
        // CapturingServer's default response.
        if (index == refused)
            response.body = QByteArrayLiteral("{\"errcode\":40001,\"message\":\"refused\"}");
        return response;
    });
    // About 1.8 MB of invitations: one body above the limit unless split.
    QList<CLocalInviteDetail> details;
    // 20000 records; invitee ids are padded to six digits, so sorting them as strings gives
    // creation order, which is what expected holds for the final comparison.
    for (int i = 0; i < 20000; ++i)
        details.append({kA, QStringLiteral("wxid_inviter_%1").arg(i % 7), QStringLiteral("wxid_invitee_%1").arg(i, 6, 10, QLatin1Char('0')),
                        At("2024-03-01 09:00:00").addSecs(i)});
    QList<int> answers;
    CStatisticHttpMgr::Instance()->UploadInviteDetailData(kMe, kA, details,
                                                          [&answers](int c, QString, QJsonObject) { answers.append(c); });
    // Waits for the answer and for an empty queue, so every piece has been sent before the
    // requests are read, even when a piece was refused early.
    QTRY_VERIFY_WITH_TIMEOUT(!answers.isEmpty() && CStatisticHttpMgr::Instance()->PendingCount() == 0, 15000);
    // One answer for the batch: success only when every piece was accepted.
    QCOMPARE(answers, QList<int>{code});
    // At least three pieces: the records cannot fit in one or two bodies under the limit.
    QVERIFY2(m_server.requests.size() > 2, qPrintable(QString::number(m_server.requests.size())));
    QStringList invitees;
    for (const CapturingServer::Request& request : qAsConst(m_server.requests)) {
        QVERIFY2(request.body.size() <= ServerConstants::kHistoryBodyLimit, qPrintable(QString::number(request.body.size())));
        // Each piece repeats the one-element array envelope, with a slice of the records as its
        // data.
        const QJsonObject batch = QJsonDocument::fromJson(request.body).array().first().toObject();
        QCOMPARE(batch.value(QStringLiteral("group_wxid")).toString(), kA);
        QCOMPARE(batch.value(QStringLiteral("data_type")).toString(), QStringLiteral("invite_stat_list"));
        for (const QJsonValue& v : batch.value(QStringLiteral("data")).toArray())
            invitees.append(v.toObject().value(QStringLiteral("member_wxid")).toString());
    }
    // Every record once (the pieces may arrive in any order).
    QStringList expected;
    for (const CLocalInviteDetail& detail : qAsConst(details))
        expected.append(detail.strInviteeWxid);
    invitees.sort();
    // Sorted lists must match, so no record is lost or sent twice, even in the row where a piece
    // is refused and the remaining pieces are still sent.
    QCOMPARE(invitees, expected);
}

QTEST_GUILESS_MAIN(TestRequestShape)
#include "tst_requestshape.moc"
