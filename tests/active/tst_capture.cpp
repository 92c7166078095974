// The activity manager's capture side: which host events become which reports, in which
// order, the room filter, new groups under the limit, the day check and the query requests.

#include "eventwait.h"
#include "testworld.h"

#include "active/activedatathread.h"
#include "active/activelogicmgr.h"
#include "config/plugincfgmgr.h"
#include "server/logicmgr.h"
#include "server/statistichttpmgr.h"

#include <QSignalSpy>
#include <QtTest>

using namespace testworld;

namespace {
// The dead address answers at once; member counts wait for the answer to the one before.
bool Settled()
{
    return eventwait::For([]() { return CStatisticHttpMgr::Instance()->PendingCount() == 0; }, 20000);
}

QStringList Paths(const QSignalSpy& started)
{
    QStringList paths;
    // Each emission's first argument is the request path, kept in emission order so tests can
    // compare the order of requests.
    for (const QList<QVariant>& call : started)
        paths.append(call.at(0).toString());
    return paths;
}
} // namespace

class TestCapture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Run once for the whole case; init() runs Setup again so each test starts from the same
        // world.
        Setup(m_home);
        // Nothing answers: only what is issued, and in which order, matters here.
        qputenv("VANTOR_STAT_URL", "http://127.0.0.1:9");
        // Registered so lists of CLocalMemberMsgInfo can cross queued signal connections.
        qRegisterMetaType<QList<CLocalMemberMsgInfo>>("QList<CLocalMemberMsgInfo>");
    }

    void init()
    {
        Setup(m_home);
        CActiveLogicMgr::Instance(); // hears the host from its creation on
        // The requests the manager sends while starting are drained first, before the spy exists.
        QVERIFY(Settled());
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        cfg->ResetForNewUser();
        cfg->SetActiveRoomList({kRoomA, kRoomB});
        cfg->SetJoinNewRoom(true);
        // The spy is made after the drain, so each test sees only the requests its own steps
        // cause.
        m_started.reset(new QSignalSpy(CStatisticHttpMgr::Instance(), &CHttpMgr::sgnRequestStarted));
    }

    void joinsThenOneMemberCount()
    {
        CVnSimulator::AddMembers(kRoomA, {{"wxid_n1", "新人一", "wxid_amy"},
                                          {"wxid_n2", "新人二", "wxid_amy"},
                                          {"wxid_n3", "新人三", "wxid_bob"}});
        // Each join with an inviter sends one invite, and one member count follows the whole batch
        // of three.
        QCOMPARE(Paths(*m_started), (QStringList{"/group-stat/invite", "/group-stat/invite", "/group-stat/invite",
                                                 "/group-stat/memberNumber"}));
    }

    void joinWithoutInviterIsNotReported()
    {
        CVnSimulator::AddMembers(kRoomA, {{"wxid_n4", "自己进群", QString()}});
        // With an empty inviter, no invite is sent, but the member count still changes and is
        // reported.
        QCOMPARE(Paths(*m_started), QStringList{"/group-stat/memberNumber"});
    }

    void memberCountThenLeaves()
    {
        CVnSimulator::RemoveMembers(kRoomA, {"wxid_amy", "wxid_cat"});
        // For leaves the order is reversed: the member count goes first, then one out for each
        // member who left.
        QCOMPARE(Paths(*m_started),
                 (QStringList{"/group-stat/memberNumber", "/group-stat/out", "/group-stat/out"}));
    }

    void roomFilter_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<bool>("system");
        QTest::addColumn<bool>("counted");
        QTest::newRow("monitored") << kRoomA << false << true;
        // The padded id is counted only because its trimmed form is a monitored id. The
        // letter-case row below shows the match is case sensitive.
        QTest::newRow("spaces around the id") << QStringLiteral(" 1001@chatroom ") << false << true;
        QTest::newRow("system message") << kRoomA << true << false;
        QTest::newRow("not monitored") << kRoomC << false << false;
        QTest::newRow("other letter case") << QStringLiteral("1001@CHATROOM") << false << false;
        QTest::newRow("private chat") << QString() << false << false;
    }

    void roomFilter()
    {
        QFETCH(QString, room);
        QFETCH(bool, system);
        QFETCH(bool, counted);
        CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
        // Only the change in the counter's queue is compared, because earlier rows may have left
        // messages queued.
        const int before = mgr->GetDataThread()->QueuedCount();
        mgr->OnRecvMsg(QVnRecvMsg(0, room, QStringLiteral("wxid_amy"), QVnRecvMsg::TextMsg, QStringLiteral("hi"), {},
                                  system));
        QCOMPARE(mgr->GetDataThread()->QueuedCount() - before, counted ? 1 : 0);
        // Joins and leaves of an unmonitored group go nowhere either.
        mgr->OnRoomMemdetailIncrease(kRoomC, {QVnRoomMemInfo("wxid_x", "x", "wxid_amy")});
        mgr->OnMemberCountDecreased(kRoomC, {QStringLiteral("wxid_x")});
        // No request at all came from the group outside the filter, neither joins nor leaves.
        QVERIFY(m_started->isEmpty());
    }

    void newGroupUnderTheLimit_data()
    {
        QTest::addColumn<int>("monitored");
        QTest::addColumn<bool>("joinNewRoom");
        QTest::addColumn<bool>("added");
        // At 299 monitored groups a new group is added with setGroupStat; at 300 it is not, and it
        // is not added when the switch is off.
        QTest::newRow("below the limit") << 299 << true << true;
        QTest::newRow("at the limit") << 300 << true << false;
        QTest::newRow("switched off") << 2 << false << false;
    }

    void newGroupUnderTheLimit()
    {
        QFETCH(int, monitored);
        QFETCH(bool, joinNewRoom);
        QFETCH(bool, added);
        QStringList rooms;
        for (int i = 0; i < monitored; ++i)
            rooms.append(QStringLiteral("%1@chatroom").arg(5000 + i));
        CPluginCfgMgr::Instance()->SetActiveRoomList(rooms);
        CPluginCfgMgr::Instance()->SetJoinNewRoom(joinNewRoom);
        CVnSimulator::CreateRoom(QStringLiteral("7777@chatroom"), QStringLiteral("新群"), {"wxid_amy"});
        QCOMPARE(Paths(*m_started), added ? QStringList{"/group-stat/setGroupStat"} : QStringList());
    }

    void dayCheck_data()
    {
        QTest::addColumn<int>("beginDaysAgo");
        QTest::addColumn<int>("expectedBeginDaysAgo");
        QTest::newRow("range within 31 days stays") << 10 << 10;
        QTest::newRow("30 days stays") << 30 << 30;
        QTest::newRow("31 days is cut to 30") << 31 << 30;
        QTest::newRow("a long range is cut") << 90 << 30;
    }

    void dayCheck()
    {
        QFETCH(int, beginDaysAgo);
        QFETCH(int, expectedBeginDaysAgo);
        CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
        // A fixed date keeps the checks independent of the real calendar.
        const QDate today(2027, 3, 15);
        // The first check sets the current day to yesterday; the query then sets the range whose
        // begin is tested.
        mgr->CheckDate(today.addDays(-1));
        mgr->QueryRoomSum(today.addDays(-beginDaysAgo), today.addDays(-1));
        QVERIFY(Settled());
        // The requests of the set-up are cleared, so only those caused by the day change are
        // compared.
        m_started->clear();
        QSignalSpy changed(mgr, &CActiveLogicMgr::sgnDateChanged);
        mgr->CheckDate(today.addDays(-1)); // same day: nothing
        QVERIFY(changed.isEmpty());
        // On a new day the end moves to today. The begin is kept unless it lies more than 30 days
        // back: 90 days ago becomes today-30, that is 2027-02-13. The day change also sends one
        // member count.
        mgr->CheckDate(today);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toDate(), today.addDays(-expectedBeginDaysAgo));
        QCOMPARE(changed.first().at(1).toDate(), today);
        QCOMPARE(Paths(*m_started), QStringList{"/group-stat/memberNumber"});
    }

    void queriesAskTheFacade()
    {
        CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
        CLogicMgr::Instance()->SetCurActiveRoom(kRoomA);
        mgr->QueryDaily(QDate(2026, 12, 1), QDate(2026, 12, 7), 2, QStringLiteral("abc"), 3, 40);
        mgr->QueryMemberSumAll();
        mgr->QueryRoomSumAll();
        // Each query sends one request, in the order of the calls.
        QCOMPARE(Paths(*m_started),
                 (QStringList{"/group-stat/daily", "/group-stat/memberData", "/group-stat/list"}));
        // The dates of the daily query become the manager's current range.
        QCOMPARE(mgr->DateBegin(), QDate(2026, 12, 1));
        QCOMPARE(mgr->DateEnd(), QDate(2026, 12, 7));
    }

    // Work that starts again after a stop hears the host again.
    void restartHearsTheHost()
    {
        CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
        mgr->StartWork();
        // Starting work sends the group list, then a member count.
        QCOMPARE(Paths(*m_started), (QStringList{"/group-stat/list", "/group-stat/memberNumber"}));
        mgr->StopWork();
        QVERIFY(Settled());
        m_started->clear();
        CVnSimulator::AddMembers(kRoomA, {{"wxid_n5", "新人五", "wxid_amy"}});
        QVERIFY(m_started->isEmpty()); // stopped: deaf
        mgr->StartWork();
        QVERIFY(Settled());
        m_started->clear();
        CVnSimulator::AddMembers(kRoomA, {{"wxid_n6", "新人六", "wxid_amy"}});
        // After the restart, joins are heard again: one invite and one member count.
        QCOMPARE(Paths(*m_started), (QStringList{"/group-stat/invite", "/group-stat/memberNumber"}));
        mgr->StopWork();
    }

private:
    QTemporaryDir m_home;
    QScopedPointer<QSignalSpy> m_started;
};

QTEST_GUILESS_MAIN(TestCapture)
#include "tst_capture.moc"
