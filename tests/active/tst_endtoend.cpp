// Activity statistics end to end: events in the simulated chat world go through the activity
// manager, its counting thread (ticks driven here) and the facade to the real statserver,
// and the server's figures equal what happened.

#include "eventwait.h"
#include "statserverfixture.h"
#include "testworld.h"

#include "active/activedatathread.h"
#include "active/activelogicmgr.h"
#include "active/activemembertablemodel.h"
#include "active/activeroomtablemodel.h"
#include "config/plugincfgmgr.h"
#include "server/logicmgr.h"
#include "server/statistichttpmgr.h"

#include <QSignalSpy>
#include <QtTest>
#include <hostlog.h>
#include <zuduvivo.h>

using namespace testworld;

namespace {
// Upper bound in milliseconds on every wait in this test: the server settling and each signal
// spy's wait, 20 s each.
constexpr int kWaitMs = 20000;

// True once the statistics HTTP manager's pending count reaches zero within kWaitMs, as judged by
// eventwait::For. The test checks it after each step that sends requests, so the next step reads
// the server only after those requests are done.
bool Settled()
{
    return eventwait::For([]() { return CStatisticHttpMgr::Instance()->PendingCount() == 0; }, kWaitMs);
}
} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // The home path goes into the environment before Setup and before any singleton is made.
        // The server's URL and token are set only after start has succeeded, because they are read
        // from the running fixture.
        qputenv("VANTOR_HOME", m_home.path().toUtf8());
        Setup(m_home);
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        qputenv("VANTOR_STAT_URL", m_server.baseUrl().toUtf8());
        qputenv("VANTOR_STAT_TOKEN", m_server.token(kOperator).toUtf8());
        // Lets queued signals and spies carry the list of member records that the counting thread
        // emits.
        qRegisterMetaType<QList<CLocalMemberMsgInfo>>("QList<CLocalMemberMsgInfo>");
    }

    void cleanupTestCase()
    {
        // The singletons are torn down in a fixed order: the activity manager first, then the
        // facade, then the plugin config.
        CActiveLogicMgr::DestroyInstance();
        CLogicMgr::DestroyInstance();
        CPluginCfgMgr::DestroyInstance();
    }

    void worldEventsReachTheServer()
    {
        CPluginCfgMgr::Instance()->ResetForNewUser();
        CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
        CLogicMgr* facade = CLogicMgr::Instance();
        QSignalSpy added(facade, &CLogicMgr::sgnKboActiveRoomListAdded);
        // Rooms A and B are taken into monitoring. The wait on the added signal and then Settled
        // make sure the server knows both rooms before any message is counted.
        facade->AddKboActiveRoomList({kRoomA, kRoomB}, true, false);
        QVERIFY(added.wait(kWaitMs));
        QVERIFY(Settled());

        CActiveDataThread* counter = mgr->GetDataThread();
        const QDateTime start = QDateTime::currentDateTime();
        // Begin followed by a Tick at the same moment sets the counter's clock, so the tick one
        // second later sends what was counted at once instead of waiting out an interval.
        counter->Begin(start);
        counter->Tick(start);

        // What happens in the groups.
        for (int i = 0; i < 3; ++i)
            CVnSimulator::PostMessage(kRoomA, QStringLiteral("wxid_amy"), QStringLiteral("早"));
        CVnSimulator::PostMessage(kRoomA, QStringLiteral("wxid_bob"), QStringLiteral("好"));
        CVnSimulator::PostMessage(kRoomA, QStringLiteral("wxid_bob"), QStringLiteral("好的"));
        // The system message is not counted, so room A's total is the 3 plus 2 text messages,
        // which is 5.
        CVnSimulator::PostMessage(kRoomA, QStringLiteral("wxid_bob"), QStringLiteral("系统"), {}, QVnRecvMsg::SystemMsg);
        CVnSimulator::PostMessage(kRoomB, QStringLiteral("wxid_bob"), QStringLiteral("拼车吗"));
        // Room C was never added to monitoring, so its message must not show up: the server
        // returns exactly two rooms.
        CVnSimulator::PostMessage(kRoomC, QStringLiteral("wxid_amy"), QStringLiteral("不统计"));
        // Two members join and one leaves, which gives room A a join count of 2 and a leave count
        // of 1 below.
        CVnSimulator::AddMembers(kRoomA, {{"wxid_n1", "新人一", "wxid_amy"}, {"wxid_n2", "新人二", "wxid_bob"}});
        CVnSimulator::RemoveMembers(kRoomA, {"wxid_cat"});
        // The tick one second after start hands the counted records to the facade, and Settled
        // then waits until they have reached the server.
        counter->Tick(start.addSecs(1));
        QVERIFY(Settled());
        QVERIFY2(CHostLog::Texts(CHostLog::Error).isEmpty(), qPrintable(CHostLog::Texts(CHostLog::Error).join('\n')));

        // The server's figures for today, through the manager's own query and model.
        QSignalSpy summed(facade, &CLogicMgr::sgnKboActiveRoomSumQueryed);
        mgr->QueryRoomSum(QDate::currentDate(), QDate::currentDate());
        QVERIFY(summed.wait(kWaitMs));
        QHash<QString, CActiveRoomSum> byRoom;
        for (const CActiveRoomSum& row : mgr->RoomRows())
            byRoom.insert(row.strRoomWxid, row);
        QCOMPARE(byRoom.size(), 2);
        const CActiveRoomSum a = byRoom.value(kRoomA);
        QCOMPARE(a.iMsgCount, 5);
        QCOMPARE(a.iTalkerCount, 2);
        QCOMPARE(a.iJoinCount, 2);
        QCOMPARE(a.iLeaveCount, 1);
        // The member number is compared with the simulated world's current count for room A, not
        // with a fixed number.
        QCOMPARE(a.iMemberNumber, ZUdUvivo::Instance()->GetRoomMemberCount(kRoomA));
        const CActiveRoomSum b = byRoom.value(kRoomB);
        QCOMPARE(b.iMsgCount, 1);
        QCOMPARE(b.iTalkerCount, 1);

        // Per member of the group.
        QSignalSpy members(facade, &CLogicMgr::sgnKboActiveMemberSumQueryed);
        // Selects room A as the current room, so the member query below reports room A's members.
        facade->SetCurActiveRoom(kRoomA);
        mgr->QueryMemberSumAll();
        QVERIFY(members.wait(kWaitMs));
        QHash<QString, CActiveMemberSum> byMember;
        for (const CActiveMemberSum& row : mgr->MemberTableModel()->Rows())
            byMember.insert(row.strMemberWxid, row);
        QCOMPARE(byMember.value(QStringLiteral("wxid_amy")).iMsgCount, 3);
        QCOMPARE(byMember.value(QStringLiteral("wxid_bob")).iMsgCount, 2);
        // wxid_n1 joined but never spoke, so it is listed with a count of 0 rather than left out.
        QCOMPARE(byMember.value(QStringLiteral("wxid_n1")).iMsgCount, 0);
        QVERIFY(!byMember.contains(QStringLiteral("wxid_cat"))); // left the group
    }

private:
    QTemporaryDir m_home;
    // Runs the real statserver for the whole test case; initTestCase starts it and reads its URL
    // and token.
    StatServerFixture m_server;
};

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
