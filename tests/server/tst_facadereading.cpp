// How the facade reads answers, fails and logs, with answers made to measure by a loopback
// server.

#include "eventwait.h"
#include "capturingserver.h"
#include "testworld.h"

#include "active/activedatathread.h"
#include "active/activelogicmgr.h"
#include "config/plugincfgmgr.h"
#include "invite/invitelogicmgr.h"
#include "invite/invitemsgthread.h"
#include "server/logicmgr.h"
#include "server/reportoutbox.h"
#include "server/statistichttpmgr.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <hostlog.h>

namespace {
// Shared timeout in milliseconds for every wait in these tests: signal spies, worker threads and
// the polled conditions all give up after it.
constexpr int kWaitMs = 15000;

// Polls the HTTP manager until none of its requests is pending. Tests call it before they count
// captured requests or read logs, so that every reply has already been handled.
bool Settled()
{
    return eventwait::For([]() { return CStatisticHttpMgr::Instance()->PendingCount() == 0; }, kWaitMs);
}
} // namespace

// Qt Test cases that drive the CLogicMgr singleton against a loopback CapturingServer. Each test
// installs a responder that shapes the replies, then checks the captured requests, the emitted
// signals, the host log and the stored config. The singletons outlive each test, so init resets
// their state before every row.
class TestFacadeReading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void duplicateGroupsStoredOnce();
    void dailyWithoutPager();
    // Each *_data slot fills the table its namesake then runs once per row.
    void failures_data();
    void failures();
    void addFailureTip_data();
    void addFailureTip();
    void callsFromWorkerThread();
    void keptReportFromWorkerThread();
    void settingsSavesInOrder();
    void usageReportBody();
    void inviteeItemsNewestFirst();
    void lateAnswerDropped_data();
    void lateAnswerDropped();
    void encouragementRankNotDroppedByPage();
    void cancelledActivityGroupCountsDropped();
    void newGroupsBurstKeepsTheLimit_data();
    void newGroupsBurstKeepsTheLimit();
    void cancelledInviteGroupInvitationsDropped();

private:
    // Makes every request except config and member-count requests get the given body, so only the
    // call under test sees it.
    void Answer(const QByteArray& body);

    // Temporary home for testworld and for the outbox database files, which each outbox test opens
    // under its own name.
    QTemporaryDir m_home;
    // Records each incoming request in `requests` and answers it through the installed responder.
    // Held requests wait until Release answers them.
    CapturingServer m_server;
};

void TestFacadeReading::initTestCase()
{
    // Without a valid temporary directory, testworld would have no writable home.
    QVERIFY(m_home.isValid());
    testworld::Setup(m_home);
    // baseUrl is read only after listen succeeds, so the environment carries the bound server's
    // address.
    QVERIFY(m_server.listen());
    qputenv("VANTOR_STAT_URL", m_server.baseUrl().toUtf8());
    qputenv("VANTOR_STAT_TOKEN", "tok-reading");
}

// Runs before every test row. It waits for stragglers first and resets afterwards, so a late
// request from the previous row is neither counted nor logged in this one.
void TestFacadeReading::init()
{
    QVERIFY(Settled());
    m_server.reset();
    CHostLog::ClearMemory();
    CPluginCfgMgr::Instance()->ResetForNewUser();
}

void TestFacadeReading::Answer(const QByteArray& body)
{
    // The body is captured by value, so the responder keeps it after Answer returns. The request
    // counter argument is ignored.
    m_server.setResponder([body](const CapturingServer::Request& request, int) {
        CapturingServer::Response response;
        // Everything but the request under test simply succeeds.
        if (!request.target.startsWith("/config/") && !request.target.startsWith("/group-stat/memberNumber"))
            response.body = body;
        return response;
    });
}

// The reply names three rows but only two distinct groups, one of them twice. The stored list must
// hold each group once, in first-seen order.
void TestFacadeReading::duplicateGroupsStoredOnce()
{
    Answer(R"({"errcode":0,"data":[{"group_wxid":"1001@chatroom"},{"group_wxid":"1002@chatroom"},{"group_wxid":"1001@chatroom"}]})");
    CLogicMgr::Instance()->DownloadAcviteRoomList();
    QVERIFY(Settled());
    QCOMPARE(CPluginCfgMgr::Instance()->ActiveRoomList(), (QStringList{testworld::kRoomA, testworld::kRoomB}));
    // The member counts of the stored groups follow.
    QCOMPARE(m_server.requests.size(), 2);
    // The member-count request comes after the download, because it needs the stored list.
    QCOMPARE(m_server.requests.last().path(), QStringLiteral("/group-stat/memberNumber"));
}

void TestFacadeReading::dailyWithoutPager()
{
    // The reply carries one row and no paging fields. The query must still deliver the row rather
    // than treat the missing pager as an error.
    Answer(R"({"errcode":0,"data":[{"date":"2026-12-01","group_wxid":"1001@chatroom","talk_number":"4"}]})");
    QSignalSpy daily(CLogicMgr::Instance(), &CLogicMgr::sgnKboActiveRoomDailyQueryed);
    CLogicMgr::Instance()->GetKboActiveRoomDailyDatas(QDate(2026, 12, 1), QDate(2026, 12, 1), 0, QString(), 1, 20);
    QVERIFY(daily.wait(kWaitMs));
    QCOMPARE(daily.first().at(0).value<QList<CActiveDailySum>>().size(), 1);
    // With no pager in the reply, the second and third signal arguments both come out as 0.
    QCOMPARE(daily.first().at(1).toInt(), 0);
    QCOMPARE(daily.first().at(2).toInt(), 0);
}

using Operation = std::function<void()>;
// QTest columns need a registered metatype, so std::function is declared here to be carried by
// QFETCH.
Q_DECLARE_METATYPE(Operation)

void TestFacadeReading::failures_data()
{
    // Each row pairs one facade call with the exact error text it should log. Several texts repeat
    // across rows, for example the two clear calls share one.
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("text");

    // Every lambda captures the singleton pointer and copies of the ids, so it still works when
    // failures runs it later.
    CLogicMgr* f = CLogicMgr::Instance();
    const QString a = testworld::kRoomA;
    const QString amy = QStringLiteral("wxid_amy");
    QTest::newRow("GetKboActiveRoomSumDatas") << Operation([=] { f->GetKboActiveRoomSumDatas(1, QDate(), QDate(), {}); })
                                              << "获取群统计的群汇总数据时失败，请检查网络";
    QTest::newRow("GetKboActiveRoomDailyDatas") << Operation([=] { f->GetKboActiveRoomDailyDatas({}, {}, 0, {}, 1, 20); })
                                                << "获取群统计的群分日数据时失败，请检查网络";
    QTest::newRow("GetKboActiveMemberDatas") << Operation([=] { f->GetKboActiveMemberDatas(a, 1, {}, {}, {}); })
                                             << "获取群统计的群成员数据时失败，请检查网络";
    QTest::newRow("GetKboActiveEnterAllDatas") << Operation([=] { f->GetKboActiveEnterAllDatas(a, {}); })
                                               << "获取群统计的入群数据时失败，请检查网络";
    QTest::newRow("GetKboActiveLeaveAllDatas") << Operation([=] { f->GetKboActiveLeaveAllDatas(a, {}); })
                                               << "获取群统计的退群数据时失败，请检查网络";
    QTest::newRow("GetKboInviteRank") << Operation([=] { f->GetKboInviteRank(a, amy, false); })
                                      << "获取邀请统计的邀请排名数据时失败，请检查网络";
    QTest::newRow("DownloadAcviteRoomList") << Operation([=] { f->DownloadAcviteRoomList(); })
                                            << "获取群统计的群列表时失败，请检查网络";
    QTest::newRow("DelKboActiveRoom") << Operation([=] { f->DelKboActiveRoom(a); })
                                      << "群统计：删除活跃统计的单个群时失败，请检查网络";
    QTest::newRow("DelKboInviteRoom") << Operation([=] { f->DelKboInviteRoom(a); })
                                      << "群统计：删除邀请统计的单个群时失败，请检查网络";
    QTest::newRow("ClearKboInviteRoomList") << Operation([=] { f->ClearKboInviteRoomList(); })
                                            << "群统计：清空邀请统计的邀请历史数据时失败，请检查网络";
    QTest::newRow("ClearKboInviteData") << Operation([=] { f->ClearKboInviteData(a); })
                                        << "群统计：清空邀请统计的邀请历史数据时失败，请检查网络";
    QTest::newRow("SetKboActiveMemberCount") << Operation([=] { f->SetKboActiveMemberCount({a}); })
                                             << "群统计：设置活跃统计的群成员数量时失败，请检查网络";
    QTest::newRow("SetKboActiveEnterRoom") << Operation([=] { f->SetKboActiveEnterRoom(a, amy, QStringLiteral("wxid_bob")); })
                                           << "群统计：设置活跃统计的邀请信息时失败，请检查网络";
    QTest::newRow("SetKboInviteEnterRoom") << Operation([=] { f->SetKboInviteEnterRoom(a, amy, QStringLiteral("wxid_bob")); })
                                           << "群统计：设置邀请统计的邀请信息时失败，请检查网络";
    QTest::newRow("SetActiveLeaveRoom") << Operation([=] { f->SetActiveLeaveRoom(a, QStringLiteral("wxid_cat")); })
                                        << "群统计：设置活跃统计的群成员退群时失败，请检查网络";
    QTest::newRow("OnActiveMemberMsgSending") << Operation([=] { f->OnActiveMemberMsgSending(QDate(2026, 12, 1), {}); })
                                              << "群统计：上报邀请统计的成员发言数量时失败，请检查网络";
    QTest::newRow("UploadPluginCfg") << Operation([=] { f->UploadPluginCfg(); })
                                     << "群统计：上传模块功能参数时失败，请检查网络";
    QTest::newRow("DownloadPluginCfg") << Operation([=] { f->DownloadPluginCfg(); })
                                       << "群统计：获取模块功能参数时失败，请检查网络";
    QTest::newRow("OnRoomDailysUploading") << Operation([=] { f->OnRoomDailysUploading(a, {}); })
                                           << "同步群统计的历史群每日汇总数据时失败，请检查网络";
    QTest::newRow("OnMemberDailysUploading") << Operation([=] { f->OnMemberDailysUploading(a, amy, {}); })
                                             << "同步群统计的历史群成员每日汇总数据时失败，请检查网络";
    QTest::newRow("OnLeaveUploading") << Operation([=] { f->OnLeaveUploading(a, {}); })
                                      << "群统计：同步邀请统计的历史邀请详情时失败，请检查网络";
    QTest::newRow("OnEnterUploading") << Operation([=] { f->OnEnterUploading(a, {}); })
                                      << "同步群统计的历史进群详情时失败，请检查网络";
    QTest::newRow("OnInviteRelationUploading") << Operation([=] { f->OnInviteRelationUploading(a, {}); })
                                               << "群统计：同步邀请统计的历史邀请关系时失败，请检查网络";
    QTest::newRow("OnInviteSumUploading") << Operation([=] { f->OnInviteSumUploading(a, {}); })
                                          << "群统计：同步邀请统计的历史邀请汇总数据时失败，请检查网络";
    QTest::newRow("OnInviteDetailUploading") << Operation([=] { f->OnInviteDetailUploading(a, {}); })
                                             << "群统计：同步邀请统计的历史邀请详情时失败，请检查网络";
}

void TestFacadeReading::failures()
{
    QFETCH(Operation, operation);
    QFETCH(QString, text);
    // Every request, config included, gets the refusal. Its errcode is the string "5" rather than
    // a number, and it must still count as a failure.
    m_server.setResponder([](const CapturingServer::Request&, int) {
        CapturingServer::Response response;
        response.body = QByteArrayLiteral(R"({"errcode":"5","message":"拒绝"})");
        return response;
    });
    CLogicMgr* f = CLogicMgr::Instance();
    QSignalSpy sums(f, &CLogicMgr::sgnKboActiveRoomSumQueryed);
    QSignalSpy deleted(f, &CLogicMgr::sgnKboActiveRoomDeleted);
    QSignalSpy ranked(f, &CLogicMgr::sgnKboInviteResultQueryed);
    QSignalSpy cleared(f, &CLogicMgr::sgnKboInviteRoomListCleared);
    const QStringList activeBefore = CPluginCfgMgr::Instance()->ActiveRoomList();

    operation();
    QVERIFY(Settled());
    // The existing note means the refused call is sent once and not repeated.
    QCOMPARE(m_server.requests.size(), 1); // no retry
    // Exactly one error is logged: the row's text, a space, then the server's message.
    QCOMPARE(CHostLog::Texts(CHostLog::Error), QStringList{text + QStringLiteral(" 拒绝")});
    // These calls log errors only and never show a tip.
    QVERIFY(CHostLog::Texts(CHostLog::Tip).isEmpty());
    // A failure must emit none of the success signals, whichever call failed.
    QVERIFY(sums.isEmpty() && deleted.isEmpty() && ranked.isEmpty() && cleared.isEmpty());
    // Even the list download leaves the stored active list as it was when it fails.
    QCOMPARE(CPluginCfgMgr::Instance()->ActiveRoomList(), activeBefore);
}

void TestFacadeReading::addFailureTip_data()
{
    QTest::addColumn<bool>("invite");
    QTest::addColumn<bool>("showTip");
    QTest::addColumn<QString>("text");
    const QString active = QStringLiteral("增加活跃统计的群列表时失败，请检查网络");
    const QString invite = QStringLiteral("增加邀请统计的群列表时失败，请检查网络");
    // Four rows cross the kind of list with whether a tip is asked for.
    QTest::newRow("activity, tip") << false << true << active;
    QTest::newRow("activity, no tip") << false << false << active;
    QTest::newRow("invitation, tip") << true << true << invite;
    QTest::newRow("invitation, no tip") << true << false << invite;
}

void TestFacadeReading::addFailureTip()
{
    QFETCH(bool, invite);
    QFETCH(bool, showTip);
    QFETCH(QString, text);
    // Only the add request is refused. The config and member-count requests around it still
    // succeed.
    Answer(R"({"errcode":40003,"message":"no"})");
    QSignalSpy activeAdded(CLogicMgr::Instance(), &CLogicMgr::sgnKboActiveRoomListAdded);
    QSignalSpy inviteAdded(CLogicMgr::Instance(), &CLogicMgr::sgnKboInviteRoomListAdded);
    // The invitation add takes only the tip flag. The activity add has an extra argument, passed
    // true in both of its rows.
    if (invite)
        CLogicMgr::Instance()->AddKboInviteRoomList({testworld::kRoomA}, showTip);
    else
        CLogicMgr::Instance()->AddKboActiveRoomList({testworld::kRoomA}, true, showTip);
    QVERIFY(Settled());
    QCOMPARE(CHostLog::Texts(CHostLog::Error), QStringList{text + QStringLiteral(" no")});
    // The tip shows only when asked for, and unlike the error it carries no server message.
    QCOMPARE(CHostLog::Texts(CHostLog::Tip), showTip ? QStringList{text} : QStringList());
    // The host's convention for a plugin's tip: kind 1, near no particular widget.
    const QList<CHostLog::Entry> entries = CHostLog::Entries();
    for (const CHostLog::Entry& entry : entries) {
        if (entry.kind != CHostLog::Tip)
            continue;
        QCOMPARE(entry.tipKind, 1);
        QCOMPARE(entry.widget, nullptr);
    }
    // A refused add must leave both lists empty and emit no added signal.
    QVERIFY(activeAdded.isEmpty() && inviteAdded.isEmpty());
    QVERIFY(CPluginCfgMgr::Instance()->ActiveRoomList().isEmpty());
    QVERIFY(CPluginCfgMgr::Instance()->InviteRoomList().isEmpty());
    // One request means the refused add is not retried.
    QCOMPARE(m_server.requests.size(), 1);
}

void TestFacadeReading::callsFromWorkerThread()
{
    // The invitation capture thread reports and asks from its own thread, through its
    // signals: the facade runs both on its own thread.
    Answer(R"({"errcode":0,"data":[{"group_wxid":"1001@chatroom","member_wxid":"wxid_amy","invite_number":"1",)"
           R"("invite_people_number":"1","invite_list":[{"member_wxid":"wxid_bob","in_time":"2026-12-01 10:00:00"}]}]})");
    QSignalSpy ranked(CLogicMgr::Instance(), &CLogicMgr::sgnKboInviteResultQueryed);
    // The capture object lives on the test thread, while its signals are emitted from the worker
    // below.
    CInviteMsgThread capture;
    // The worker uses capture by reference, so it is joined before capture leaves scope. The
    // caller owns the QThread that create returns.
    QThread* worker = QThread::create([&capture]() {
        emit capture.sgnInviteEnterReporting(testworld::kRoomA, QStringLiteral("wxid_amy"), QStringLiteral("wxid_bob"));
        emit capture.sgnInviteRankAsking(testworld::kRoomA, QStringLiteral("wxid_amy"), false);
    });
    worker->start();
    // Waiting on the spy spins this thread's event loop, which lets the facade run the queued
    // calls the worker's signals posted.
    QVERIFY(ranked.wait(kWaitMs));
    QVERIFY(worker->wait(kWaitMs));
    delete worker;
    QVERIFY(Settled());
    QCOMPARE(m_server.requests.size(), 2);
    // Both went out, in whatever order the network took them.
    QStringList paths{m_server.requests.at(0).path(), m_server.requests.at(1).path()};
    paths.sort();
    QCOMPARE(paths, (QStringList{"/group-stat/invite", "/group-stat/inviteRank"}));
    // The results list is the fourth signal argument. The reply carries no rank, so rank 1 is the
    // facade's own for the only row.
    const auto results = ranked.first().at(3).value<QList<InviteResult>>();
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().rank, 1);
    QCOMPARE(results.first().valid_people_number, 1);
}

void TestFacadeReading::keptReportFromWorkerThread()
{
    // An invitation kept in the outbox when it was captured goes out from the capture thread's
    // tick through a signal: the facade sends it on its own thread, where the outbox lives.
    Answer(R"({"errcode":0})");
    CReportOutbox* outbox = CReportOutbox::Instance();
    // Each outbox test opens its own file, so kept reports from other tests cannot change the
    // counts.
    QVERIFY(outbox->Open(m_home.filePath(QStringLiteral("outbox_worker.db"))));
    CPluginCfgMgr::Instance()->AddMissingInviteRooms({testworld::kRoomA});
    CInviteMsgThread capture;
    // A single captured join on the test thread leaves exactly one report kept in the outbox.
    capture.OnRoomMemdetailIncrease(testworld::kRoomA, {QVnRoomMemInfo("wxid_bob", "Bob", "wxid_amy")});
    QCOMPARE(outbox->Count(), 1);
    // Tick runs on the worker, so the kept report reaches the facade only as a queued call.
    QThread* worker = QThread::create([&capture]() { capture.Tick(QDateTime::currentDateTime()); });
    worker->start();
    QVERIFY(worker->wait(kWaitMs));
    delete worker;
    // Queued slot calls arrive as MetaCall events. Delivering them here makes the facade start the
    // send before Settled polls.
    QCoreApplication::sendPostedEvents(CLogicMgr::Instance(), QEvent::MetaCall);
    QVERIFY(Settled());
    QCOMPARE(m_server.requests.size(), 1);
    QCOMPARE(m_server.requests.first().path(), QStringLiteral("/group-stat/invite"));
    // Accepted: it leaves the outbox.
    QCOMPARE(outbox->Count(), 0);
    // The outbox is closed, so the next test can open its own file.
    outbox->Close();
}

void TestFacadeReading::settingsSavesInOrder()
{
    // Nothing is pending at the start, so the count below is exactly these two saves.
    QVERIFY(CStatisticHttpMgr::Instance()->PendingCount() == 0);
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    cfg->SetJoinNewRoom(true);
    // The two saves are issued back to back with opposite values of the join-new-room flag, so the
    // second overlaps the first.
    CLogicMgr::Instance()->SetPluginCfg(false, {});
    cfg->SetJoinNewRoom(false);
    CLogicMgr::Instance()->SetPluginCfg(false, {});
    QCOMPARE(CStatisticHttpMgr::Instance()->PendingCount(), 2);
    QVERIFY(Settled());
    // The two saves overlapped, so the newest settings went up once more, alone.
    QCOMPARE(m_server.requests.size(), 3);
    // Reads is_join_new_room from the config_value object of the i-th captured body. It defaults
    // to true, so a missing field cannot pass the check for false.
    auto joinNewRoom = [this](int i) {
        return QJsonDocument::fromJson(m_server.requests.at(i).body)
            .object()
            .value(QStringLiteral("config_value"))
            .toObject()
            .value(QStringLiteral("is_join_new_room"))
            .toBool(true);
    };
    // The third request is the lone resend, and it carries the newest value, false.
    QCOMPARE(joinNewRoom(2), false);

    // A save that overlaps nothing is sent once.
    m_server.reset();
    CLogicMgr::Instance()->SetPluginCfg(false, {});
    QVERIFY(Settled());
    QCOMPARE(m_server.requests.size(), 1);
}

void TestFacadeReading::usageReportBody()
{
    Answer(R"({"errcode":0})");
    // The property name is used as it stands. Its value must appear unchanged as the members field
    // of the report.
    QCoreApplication::instance()->setProperty("kbo.share.8", QStringLiteral("members of the host"));
    CLogicMgr::Instance()->PutStatData();
    QVERIFY(Settled());
    QCOMPARE(m_server.requests.size(), 1);
    // The body is a JSON array, and QCOMPARE on it needs every key and value to match, so an extra
    // or missing field fails.
    const QJsonArray body = QJsonDocument::fromJson(m_server.requests.first().body).array();
    const QJsonArray expected{QJsonObject{{QStringLiteral("module"), 109},
                                          {QStringLiteral("field"), QStringLiteral("active_user_num")},
                                          {QStringLiteral("num"), 1},
                                          {QStringLiteral("members"), QStringLiteral("members of the host")}}};
    QCOMPARE(body, expected);
    // A successful report logs no error.
    QVERIFY(CHostLog::Texts(CHostLog::Error).isEmpty());
}

void TestFacadeReading::inviteeItemsNewestFirst()
{
    // Two groups of one inviter; within and across them the newest invitee comes first.
    Answer(R"({"errcode":0,"data":[)"
           R"({"group_wxid":"1001@chatroom","member_wxid":"wxid_amy","invite_number":"2","invite_list":[)"
           R"({"member_wxid":"wxid_m10","in_time":"2026-12-01 10:00:00"},)"
           R"({"member_wxid":"wxid_m12","in_time":"2026-12-01 12:00:00"}]},)"
           R"({"group_wxid":"1002@chatroom","member_wxid":"wxid_amy","invite_number":"2","invite_list":[)"
           R"({"member_wxid":"wxid_m11","in_time":"2026-12-01 11:00:00"},)"
           R"({"member_wxid":"wxid_m13","in_time":"2026-12-01 13:00:00"}]}]})");
    QSignalSpy ranked(CLogicMgr::Instance(), &CLogicMgr::sgnKboInviteResultQueryed);
    CInviteLogicMgr::Instance(); // the manager takes the invitees from the facade's answer
    // An empty group asks across all groups of the inviter. The reply lists each group's invitees
    // oldest first, so any reordering is the manager's.
    CLogicMgr::Instance()->GetKboInviteRank(QString(), QStringLiteral("wxid_amy"), true);
    QVERIFY(ranked.wait(kWaitMs));
    QStringList order;
    const QList<CInviteeItem> items = CInviteLogicMgr::Instance()->Items(QString(), QStringLiteral("wxid_amy"));
    for (const CInviteeItem& item : items)
        order.append(item.strInviteeWxid);
    // Worked order by in_time descending: m13 (13:00), m12 (12:00), m11 (11:00), m10 (10:00),
    // interleaving the two groups.
    QCOMPARE(order, (QStringList{"wxid_m13", "wxid_m12", "wxid_m11", "wxid_m10"}));
    QStringList inA;
    const QList<CInviteeItem> itemsA = CInviteLogicMgr::Instance()->Items(testworld::kRoomA, QStringLiteral("wxid_amy"));
    for (const CInviteeItem& item : itemsA)
        inA.append(item.strInviteeWxid);
    // Filtered to group A alone, the same rule gives m12 before m10.
    QCOMPARE(inA, (QStringList{"wxid_m12", "wxid_m10"}));
}

namespace {
// One page query of the facade: issued for day n of December 2026 (and the tag QPoint(n, 0)),
// with the spies on its answer and its failure and the number its answer carries.
struct PageQuery
{
    // Sends the query for day n.
    std::function<void(int n)> issue;
    // The answer and failure fields are factories, because QSignalSpy cannot be copied into a
    // table row. The caller owns the spy each call returns.
    std::function<QSignalSpy*()> answer;
    std::function<QSignalSpy*()> failure;
    // Pulls the number the answer carries out of the signal arguments, so the test can tell which
    // reply was accepted.
    std::function<int(const QList<QVariant>& args)> marker;
};

QDate Day(int n)
{
    // Day n of the one fixed month all page queries use. n runs from 1 to 5 here.
    return QDate(2026, 12, n);
}

// One row every query kind reads; n is its message count, invitation count and name.
QByteArray PageBody(int n)
{
    // %1 fills the message count, invitation count and member name alike, so the marker of every
    // query kind reads n from PageBody(n).
    return QStringLiteral(R"({"errcode":0,"data":[{"group_wxid":"1001@chatroom","member_wxid":"wxid_amy",)"
                          R"("talk_number":"%1","invite_number":"%1","member_name":"n%1","date":"2026-12-01"}]})")
        .arg(n)
        .toUtf8();
}

bool AsksFor(const CapturingServer::Request& request, int n)
{
    // The date is matched in ISO form, in the target for queries that carry it in the URL and in
    // the body for those that post it.
    const QByteArray day = Day(n).toString(Qt::ISODate).toUtf8();
    return request.target.contains(day) || request.body.contains(day);
}
} // namespace
// Q_DECLARE_METATYPE has to be used at global scope, hence outside the anonymous namespace.
Q_DECLARE_METATYPE(PageQuery)

void TestFacadeReading::lateAnswerDropped_data()
{
    QTest::addColumn<PageQuery>("query");
    CLogicMgr* f = CLogicMgr::Instance();
    const QString a = testworld::kRoomA;
    // Turns a signal pointer into a factory for a spy on the facade.
    auto spy = [f](auto signal) { return [f, signal]() { return new QSignalSpy(f, signal); }; };
    QTest::newRow("room sums") << PageQuery{
        [f](int n) { f->GetKboActiveRoomSumDatas(2, Day(n), Day(n), {}); }, spy(&CLogicMgr::sgnKboActiveRoomSumQueryed),
        spy(&CLogicMgr::sgnKboActiveRoomSumFailed),
        [](const QList<QVariant>& args) { return args.at(0).value<QList<CActiveRoomSum>>().value(0).iMsgCount; }};
    QTest::newRow("daily rows") << PageQuery{
        [f](int n) { f->GetKboActiveRoomDailyDatas(Day(n), Day(n), 1, {}, 1, 40); },
        spy(&CLogicMgr::sgnKboActiveRoomDailyQueryed), spy(&CLogicMgr::sgnKboActiveRoomDailyFailed),
        [](const QList<QVariant>& args) { return args.at(0).value<QList<CActiveDailySum>>().value(0).iMsgCount; }};
    QTest::newRow("member sums") << PageQuery{
        [f, a](int n) { f->GetKboActiveMemberDatas(a, 2, Day(n), Day(n), {}); },
        spy(&CLogicMgr::sgnKboActiveMemberSumQueryed), spy(&CLogicMgr::sgnKboActiveMemberSumFailed),
        [](const QList<QVariant>& args) {
            const QList<CActiveMemberSum> rows = args.at(0).value<QList<CActiveMemberSum>>();
            for (const CActiveMemberSum& row : rows) {
                if (row.strMemberWxid == QStringLiteral("wxid_amy"))
                    return row.iMsgCount;
            }
            return -1;
        }};
    // The joins and leaves queries echo their QPoint tag as the third signal argument, so the
    // marker reads n back from its x.
    QTest::newRow("joins") << PageQuery{
        [f, a](int n) { f->GetKboActiveEnterRangeDatas(a, Day(n), Day(n), QPoint(n, 0)); },
        spy(&CLogicMgr::sgnKboActiveEnterQueryed), spy(&CLogicMgr::sgnKboActiveEnterFailed),
        [](const QList<QVariant>& args) { return args.at(2).toPoint().x(); }};
    QTest::newRow("leaves") << PageQuery{
        [f, a](int n) { f->GetKboActiveLeaveRangeDatas(a, Day(n), Day(n), QPoint(n, 0)); },
        spy(&CLogicMgr::sgnKboActiveLeaveQueryed), spy(&CLogicMgr::sgnKboActiveLeaveFailed),
        [](const QList<QVariant>& args) { return args.at(2).toPoint().x(); }};
    QTest::newRow("rank of the page") << PageQuery{
        [f, a](int n) { f->GetKboInviteRank(a, QString(), true, Day(n), Day(n)); },
        spy(&CLogicMgr::sgnKboInviteResultQueryed), spy(&CLogicMgr::sgnKboInviteRankFailed),
        [](const QList<QVariant>& args) { return args.at(3).value<QList<InviteResult>>().value(0).invite_number; }};
}

void TestFacadeReading::lateAnswerDropped()
{
    QFETCH(PageQuery, query);
    // Registers group A as an active group, since the member, join and leave queries name it.
    CPluginCfgMgr::Instance()->AddActiveRooms({testworld::kRoomA});
    // Queries for days 1 and 3 are held; the one for day 4 fails; any other is answered.
    m_server.setResponder([](const CapturingServer::Request& request, int) {
        CapturingServer::Response response;
        if (AsksFor(request, 1) || AsksFor(request, 3))
            response.action = CapturingServer::Action::Hold;
        else if (AsksFor(request, 4))
            response.body = QByteArrayLiteral(R"({"errcode":5,"message":"no"})");
        else
            response.body = PageBody(2);
        return response;
    });
    // The spies exist before any query is issued, so no emission is missed.
    QScopedPointer<QSignalSpy> answered(query.answer());
    QScopedPointer<QSignalSpy> failed(query.failure());

    // The older query is still out when the newer one is answered; its answer comes last.
    query.issue(1);
    // Day 2 is issued only once day 1 is held, so day 2 is surely the newer query.
    QVERIFY(eventwait::For([this]() { return m_server.Held().size() == 1; }, kWaitMs));
    query.issue(2);
    QVERIFY(answered->wait(kWaitMs));
    QCOMPARE(query.marker(answered->first()), 2);
    // If this late reply were accepted, the marker would read 1.
    CapturingServer::Response late;
    late.body = PageBody(1);
    QVERIFY(m_server.Release(m_server.Held().value(0), late));
    QVERIFY(Settled());
    // Still one answer carrying 2: the late reply to day 1 was dropped.
    QCOMPARE(answered->size(), 1);
    QCOMPARE(query.marker(answered->first()), 2);

    // The newer query fails: the older one's answer does not fill in for it.
    query.issue(3);
    // Only day 3 is held now, because day 1 was released above.
    QVERIFY(eventwait::For([this]() { return m_server.Held().size() == 1; }, kWaitMs));
    query.issue(4);
    QVERIFY(failed->wait(kWaitMs));
    // Day 3's reply arrives after day 4 has already failed.
    QVERIFY(m_server.Release(m_server.Held().value(0), late));
    QVERIFY(Settled());
    // The single answer is still the one from day 2, and the one failure is day 4. Day 3's reply
    // was dropped rather than shown.
    QCOMPARE(answered->size(), 1);
    QCOMPARE(failed->size(), 1);
}

void TestFacadeReading::encouragementRankNotDroppedByPage()
{
    // The page asking for its rank while an encouragement's query is out takes nothing away
    // from the encouragement, and the encouragement's all-time invitees leave the page's alone.
    m_server.setResponder([](const CapturingServer::Request& request, int) {
        CapturingServer::Response response;
        // Only the day-5 page query is answered at once. Everything else, including the
        // encouragement query, is held.
        if (AsksFor(request, 5))
            response.body = QByteArrayLiteral(
                R"({"errcode":0,"data":[{"group_wxid":"1001@chatroom","member_wxid":"wxid_amy","invite_number":"1",)"
                R"("invite_list":[{"member_wxid":"wxid_bob","in_time":"2026-12-05 10:00:00"}]}]})");
        else
            response.action = CapturingServer::Action::Hold;
        return response;
    });
    CInviteLogicMgr* invite = CInviteLogicMgr::Instance();
    // Clears stored invitees, so the item count below comes from this test alone.
    invite->ClearItems();
    QSignalSpy ranked(CLogicMgr::Instance(), &CLogicMgr::sgnKboInviteResultQueryed);
    // The encouragement query carries no dates and waits held.
    CLogicMgr::Instance()->GetKboInviteRank(testworld::kRoomA, QStringLiteral("wxid_amy"), false);
    QVERIFY(eventwait::For([this]() { return m_server.Held().size() == 1; }, kWaitMs));
    CLogicMgr::Instance()->GetKboInviteRank(testworld::kRoomA, QString(), true, Day(5), Day(5));
    // The first rank signal comes from the page's day-5 answer.
    QVERIFY(ranked.wait(kWaitMs));
    CapturingServer::Response allTime;
    allTime.body = QByteArrayLiteral(
        R"({"errcode":0,"data":[{"group_wxid":"1001@chatroom","member_wxid":"wxid_amy","invite_number":"2",)"
        R"("invite_list":[{"member_wxid":"wxid_bob","in_time":"2026-12-05 10:00:00"},)"
        R"({"member_wxid":"wxid_cat","in_time":"2026-11-05 10:00:00"}]}]})");
    QVERIFY(m_server.Release(m_server.Held().value(0), allTime));
    QVERIFY(Settled());
    // Both queries are answered: the newer page query did not drop the older encouragement query.
    QCOMPARE(ranked.size(), 2);
    // The second signal carries the encouragement's false flag, so it is the encouragement's own
    // answer.
    QCOMPARE(ranked.at(1).at(2).toBool(), false);
    QCOMPARE(ranked.at(1).at(3).value<QList<InviteResult>>().value(0).invite_number, 2);
    // Group A keeps only the page's one invitee. The all-time reply names a second invitee, who is
    // not added to the items.
    QCOMPARE(invite->Items(testworld::kRoomA, QStringLiteral("wxid_amy")).size(), 1);
}

namespace {
// The groups each live report of these requests is about, by kind: "activity" or "invite".
QStringList ReportedGroups(const QList<CapturingServer::Request>& requests, const QString& kind)
{
    QStringList groups;
    for (const CapturingServer::Request& request : requests) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString path = request.path();
        // An invite-path report whose source is "invite" counts as invitation kind. Any other
        // invite-path report counts as activity.
        const bool invitation = path == QStringLiteral("/group-stat/invite")
                                && body.value(QStringLiteral("source")).toString() == QStringLiteral("invite");
        // Skips paths outside group-stat and reports of the other kind.
        if (!path.startsWith(QStringLiteral("/group-stat/")) || (kind == QStringLiteral("invite")) != invitation)
            continue;
        // A talk report can name several groups, one per data row. The invite and out paths each
        // name a single group, and other paths add nothing.
        if (path == QStringLiteral("/group-stat/talk")) {
            const QJsonArray data = body.value(QStringLiteral("data")).toArray();
            for (const QJsonValue& value : data)
                groups.append(value.toObject().value(QStringLiteral("group_wxid")).toString());
        } else if (path == QStringLiteral("/group-stat/invite") || path == QStringLiteral("/group-stat/out")) {
            groups.append(body.value(QStringLiteral("group_wxid")).toString());
        }
    }
    return groups;
}
} // namespace

void TestFacadeReading::cancelledActivityGroupCountsDropped()
{
    // Live reports fail (and wait in the outbox for a retry); the rest succeeds.
    m_server.setResponder([](const CapturingServer::Request& request, int) {
        CapturingServer::Response response;
        const QString path = request.path();
        // The busy errcode fails every live report, so each is kept for a retry.
        if (path == QStringLiteral("/group-stat/talk") || path == QStringLiteral("/group-stat/invite")
            || path == QStringLiteral("/group-stat/out"))
            response.body = QByteArrayLiteral(R"({"errcode":500,"message":"busy"})");
        return response;
    });
    CReportOutbox* outbox = CReportOutbox::Instance();
    QVERIFY(outbox->Open(m_home.filePath(QStringLiteral("outbox_cancel.db"))));
    const QString a = testworld::kRoomA;
    const QString b = testworld::kRoomB;
    CPluginCfgMgr::Instance()->AddActiveRooms({a, b});
    CLogicMgr* facade = CLogicMgr::Instance();
    const QDateTime now = QDateTime::currentDateTime();

    // Kept in the outbox: one count report of both groups, a join and a leave of A, and an
    // invitation of A (the other kind, which stays).
    facade->OnActiveMemberMsgSending(now.date(), {CLocalMemberMsgInfo{now.date(), a, "wxid_amy", 3, now, now},
                                                  CLocalMemberMsgInfo{now.date(), b, "wxid_bob", 2, now, now}});
    facade->SetKboActiveEnterRoom(a, QStringLiteral("wxid_amy"), QStringLiteral("wxid_bob"));
    facade->SetActiveLeaveRoom(a, QStringLiteral("wxid_cat"));
    // Keeping the invitation must return nonzero.
    QVERIFY(facade->KeepKboInviteEnterRoom(a, QStringLiteral("wxid_amy"), QStringLiteral("wxid_cat")) != 0);
    QVERIFY(Settled());
    // Pending in the counting thread (after a first send): a count of A and one of B.
    CActiveDataThread* counter = CActiveLogicMgr::Instance()->GetDataThread();
    auto message = [](const QString& room, const QString& sender, const QDateTime& time) {
        return QVnRecvMsg(time.toSecsSinceEpoch(), room, sender, QVnRecvMsg::TextMsg, QStringLiteral("hi"));
    };
    // Begin then Tick at the same instant set the counter's starting point before any message
    // arrives.
    counter->Begin(now);
    counter->Tick(now);
    counter->AddRecvMsg(message(b, QStringLiteral("wxid_bob"), now));
    // This tick makes the counter's first send, which fails like every live report and is kept.
    counter->Tick(now.addSecs(1));
    counter->AddRecvMsg(message(a, QStringLiteral("wxid_amy"), now));
    counter->AddRecvMsg(message(b, QStringLiteral("wxid_bob"), now));
    // A and B each have one message counted but not yet sent, which gives the two pending counts.
    counter->Tick(now.addSecs(2));
    QCOMPARE(counter->PendingCount(), 2);
    QVERIFY(Settled());
    // Five kept reports: the four from the facade calls above plus the counter's first send.
    QCOMPARE(outbox->Count(), 5);

    // Deleting A has to purge A from both the outbox and the counter.
    facade->DelKboActiveRoom(a);
    QVERIFY(Settled());
    QVERIFY(!CPluginCfgMgr::Instance()->IsActiveRoom(a));
    QCOMPARE(outbox->Count(), 3); // the count reports, now of B alone, and the invitation
    // Requests before this index predate the cancel and are left out of the checks.
    const int cancelledAt = m_server.requests.size();
    // Everything kept and pending goes out: the retries and the counts.
    counter->Tick(now.addSecs(3));
    counter->SendNow();
    counter->Tick(now.addSecs(4));
    // Retrying at a time an hour later makes every kept report eligible to go out again.
    outbox->Retry(now.addSecs(3600));
    QVERIFY(Settled());
    const QList<CapturingServer::Request> after = m_server.requests.mid(cancelledAt);
    // Only activity reports are collected, so the kept invitation of A is not counted here.
    QStringList activity = ReportedGroups(after, QStringLiteral("activity"));
    activity.sort();
    QCOMPARE(activity, (QStringList{b, b, b})); // the two kept counts of B and the pending one

    // Added back: only what is said from now on counts.
    facade->AddKboActiveRoomList({a}, false, false);
    QVERIFY(Settled());
    const int addedAt = m_server.requests.size();
    // A new message in A from a member who had not spoken there before.
    counter->AddRecvMsg(message(a, QStringLiteral("wxid_cat"), now.addSecs(5)));
    counter->SendNow();
    counter->Tick(now.addSecs(6));
    outbox->Retry(now.addSecs(7200));
    QVERIFY(Settled());
    const QList<CapturingServer::Request> added = m_server.requests.mid(addedAt);
    // A appears exactly once after re-adding, for the new message only.
    QCOMPARE(ReportedGroups(added, QStringLiteral("activity")).count(a), 1);
    // No talk report may mention the member whose count of A was pending when A was cancelled.
    for (const CapturingServer::Request& request : added) {
        if (request.path() == QStringLiteral("/group-stat/talk"))
            QVERIFY2(!request.body.contains("wxid_amy"), request.body.constData());
    }
    // Dropping both groups and ticking empties the counter, so later tests see no leftover counts.
    counter->DropRoom(a);
    counter->DropRoom(b);
    counter->Tick(now.addSecs(7));
    outbox->Close();
}

void TestFacadeReading::cancelledInviteGroupInvitationsDropped()
{
    // Every report succeeds here, so whatever goes out also leaves the outbox.
    Answer(R"({"errcode":0})");
    CReportOutbox* outbox = CReportOutbox::Instance();
    QVERIFY(outbox->Open(m_home.filePath(QStringLiteral("outbox_invite_cancel.db"))));
    const QString a = testworld::kRoomA;
    const QString b = testworld::kRoomB;
    CPluginCfgMgr::Instance()->AddMissingInviteRooms({a, b});
    // Both groups are registered in the config and in the manager, so the capture keeps their
    // joins.
    CInviteLogicMgr::Instance()->AddRooms({a, b});
    // Captured and kept, not reported yet: two invitations in A, one in B.
    CInviteMsgThread* capture = CInviteLogicMgr::Instance()->MsgThread();
    capture->OnRoomMemdetailIncrease(a, {QVnRoomMemInfo("wxid_bob", "Bob", "wxid_amy"),
                                         QVnRoomMemInfo("wxid_cat", "Cat", "wxid_amy")});
    capture->OnRoomMemdetailIncrease(b, {QVnRoomMemInfo("wxid_cat", "Cat", "wxid_bob")});
    // Two captured joins in A and one in B, each both queued and kept.
    QCOMPARE(capture->QueuedCount(), 3);
    QCOMPARE(outbox->Count(), 3);

    CLogicMgr::Instance()->DelKboInviteRoom(a);
    QVERIFY(Settled());
    // Deleting A removes its two invitations from the capture queue and from the outbox.
    QCOMPARE(capture->QueuedCount(), 1);
    QCOMPARE(outbox->Count(), 1);
    const int cancelledAt = m_server.requests.size();
    const QDateTime now = QDateTime::currentDateTime();
    // The capture is ticked at three successive seconds to let it send what it still holds.
    for (int i = 0; i < 3; ++i)
        capture->Tick(now.addSecs(i));
    // Delivers the queued calls the ticks posted to the facade before retrying.
    QCoreApplication::sendPostedEvents(CLogicMgr::Instance(), QEvent::MetaCall);
    outbox->Retry(now.addSecs(3600));
    QVERIFY(Settled());
    // Only B is reported after the cancel.
    QCOMPARE(ReportedGroups(m_server.requests.mid(cancelledAt), QStringLiteral("invite")), QStringList{b});
    QCOMPARE(outbox->Count(), 0);
    outbox->Close();
}

void TestFacadeReading::newGroupsBurstKeepsTheLimit_data()
{
    QTest::addColumn<bool>("invite");
    QTest::newRow("activity") << false;
    QTest::newRow("invitation") << true;
}

void TestFacadeReading::newGroupsBurstKeepsTheLimit()
{
    QFETCH(bool, invite);
    // Each kind adds groups through its own path.
    const QString addPath = invite ? QStringLiteral("/group-stat/setInviteStat") : QStringLiteral("/group-stat/setGroupStat");
    // Additions wait for their answer; everything else succeeds.
    m_server.setResponder([addPath](const CapturingServer::Request& request, int) {
        CapturingServer::Response response;
        if (request.path() == addPath)
            response.action = CapturingServer::Action::Hold;
        return response;
    });
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    // The flag is switched off again at the end, so later tests start without it.
    cfg->SetJoinNewRoom(true);
    QStringList monitored;
    // The groups are numbered from 50000 upward. With a limit of 300, that gives 299 monitored
    // groups and one free place.
    for (int i = 0; i < CLogicMgr::Instance()->GetActiveRoomLimit() - 1; ++i)
        monitored.append(QStringLiteral("%1@chatroom").arg(50000 + i));
    if (invite)
        cfg->AddInviteRooms(monitored);
    else
        cfg->AddActiveRooms(monitored);
    auto newRoom = [invite](const QString& room) {
        if (invite)
            CInviteLogicMgr::Instance()->OnNewRoom(room);
        else
            CActiveLogicMgr::Instance()->OnNewRoom(room);
    };
    auto adds = [this, addPath]() {
        int count = 0;
        for (const CapturingServer::Request& request : qAsConst(m_server.requests))
            count += request.path() == addPath ? 1 : 0;
        return count;
    };

    // Three new groups at 299: one addition; the others would pass 300.
    newRoom(QStringLiteral("60001@chatroom"));
    newRoom(QStringLiteral("60002@chatroom"));
    newRoom(QStringLiteral("60003@chatroom"));
    // Waits until the first addition is held at the server.
    QVERIFY(eventwait::For([this]() { return !m_server.Held().isEmpty(); }, kWaitMs));
    // A short pause lets any extra addition arrive before the count is taken.
    QTest::qWait(100);
    QCOMPARE(adds(), 1);

    // A refused addition frees its place.
    CapturingServer::Response refused;
    refused.body = QByteArrayLiteral(R"({"errcode":5,"message":"no"})");
    // Refusing the held addition frees its place.
    QVERIFY(m_server.Release(m_server.Held().value(0), refused));
    QVERIFY(eventwait::For([this]() { return m_server.Held().isEmpty(); }, kWaitMs));
    // Waits until the refusal is fully handled, so the next group sees the freed place.
    QTRY_COMPARE_WITH_TIMEOUT(CStatisticHttpMgr::Instance()->PendingCount(), 0, kWaitMs);
    newRoom(QStringLiteral("60004@chatroom"));
    QVERIFY(eventwait::For([this]() { return m_server.Held().size() == 1; }, kWaitMs));
    // The fourth new group takes the freed place, which makes the second addition.
    QCOMPARE(adds(), 2);
    // An accepted one takes it: 300 now, no further addition.
    QVERIFY(m_server.Release(m_server.Held().value(0), CapturingServer::Response()));
    QVERIFY(Settled());
    // One accepted addition on top of limit minus one fills the list to the limit.
    QCOMPARE(invite ? cfg->InviteRoomCount() : cfg->ActiveRoomCount(), CLogicMgr::Instance()->GetActiveRoomLimit());
    newRoom(QStringLiteral("60005@chatroom"));
    QVERIFY(Settled());
    // At the limit, a further new group sends no addition.
    QCOMPARE(adds(), 2);
    cfg->SetJoinNewRoom(false);
}

// Runs the tests under QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestFacadeReading)
#include "tst_facadereading.moc"
