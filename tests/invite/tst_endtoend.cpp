// Invitation statistics end to end: joins with an inviter in the simulated world are reported
// to the real statserver, the inviter is thanked in the group after the delay with the
// figures the server holds, and a member who types the command gets their line.

#include "eventwait.h"
#include "statserverfixture.h"
#include "testworld.h"

#include "config/plugincfgmgr.h"
#include "invite/invitelogicmgr.h"
#include "invite/invitemsgthread.h"
#include "invite/invitequerythread.h"
#include "config/inviteroomset.h"
#include "server/logicmgr.h"
#include "server/statistichttpmgr.h"

#include <QSignalSpy>
#include <QtTest>
#include <hostlog.h>
#include <zuduvivo.h>

using namespace testworld;

namespace {
constexpr int kWaitMs = 20000;

bool Settled()
{
    return eventwait::For([]() { return CStatisticHttpMgr::Instance()->PendingCount() == 0; }, kWaitMs);
}
} // namespace

class TestInviteEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("VANTOR_HOME", m_home.path().toUtf8());
        Setup(m_home);
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        qputenv("VANTOR_STAT_URL", m_server.baseUrl().toUtf8());
        qputenv("VANTOR_STAT_TOKEN", m_server.token(kOperator).toUtf8());
    }

    void cleanupTestCase()
    {
        CInviteLogicMgr::DestroyInstance();
        CLogicMgr::DestroyInstance();
        CPluginCfgMgr::DestroyInstance();
    }

    void thankedAndAnswered()
    {
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        cfg->ResetForNewUser();
        CInviteRoomSet* set = cfg->AddInviteRoom(kRoomA);
        set->room_is_setted = true;
        set->command_is_open = true;
        set->command_value = QStringLiteral("邀请查询");
        set->encourage_is_open = true;
        set->encourage_value = QStringLiteral("感谢「[昵称]」邀请[邀请总数]人进群,现排行成绩为[排行成绩]");
        set->encourage_delay_seconds = 3;
        CLogicMgr* facade = CLogicMgr::Instance();
        QSignalSpy added(facade, &CLogicMgr::sgnKboInviteRoomListAdded);
        facade->AddKboInviteRoomList({kRoomA}, false);
        QVERIFY(added.wait(kWaitMs));
        CInviteLogicMgr* mgr = CInviteLogicMgr::Instance();
        mgr->Reload();
        CInviteMsgThread* capture = mgr->MsgThread();
        CInviteQueryThread* command = mgr->QueryThread();
        capture->Listen();
        command->Listen();

        QStringList posted;
        connect(ZUdUvivo::Instance(), &ZUdUvivoPrivate::sgnRoomMsgPosted, this,
                [&posted](const QString&, const QString&, const QString& text) { posted.append(text); });

        // Amy brings two people in.
        const QDateTime start = QDateTime::currentDateTime();
        CVnSimulator::AddMembers(kRoomA, {{"wxid_n1", "新人一", "wxid_amy"}, {"wxid_n2", "新人二", "wxid_amy"}});
        QTRY_COMPARE_WITH_TIMEOUT(capture->QueuedCount(), 2, kWaitMs); // the host's event is queued to the thread
        capture->Tick(start.addSecs(1));
        capture->Tick(start.addSecs(2));
        QVERIFY(Settled());
        capture->Tick(start.addSecs(5)); // the delay has passed: her rank is asked for
        QVERIFY(Settled());
        const QString amy = ZUdUvivo::Instance()->NickName(QStringLiteral("wxid_amy"), kRoomA);
        QCOMPARE(posted, QStringList{QStringLiteral("感谢「@%1」邀请2人进群,现排行成绩为NO.1").arg(amy)});

        // She asks for her figures with the command.
        CVnSimulator::PostMessage(kRoomA, QStringLiteral("wxid_amy"), QStringLiteral("邀请查询"));
        command->Tick(start.addSecs(6));
        QVERIFY(Settled());
        QCOMPARE(posted.size(), 2);
        // The host puts the asker's mention in front of the reply.
        QCOMPARE(posted.last(), QStringLiteral("@%1\u2005你在当前群里的邀请统计如下\n排名：NO.1\n邀请总数：2\n有效邀请数：2")
                                    .arg(ZUdUvivo::Instance()->MentionName(kRoomA, QStringLiteral("wxid_amy"))));
        QVERIFY2(CHostLog::Texts(CHostLog::Error).isEmpty(), qPrintable(CHostLog::Texts(CHostLog::Error).join('\n')));
    }

private:
    QTemporaryDir m_home;
    StatServerFixture m_server;
};

QTEST_GUILESS_MAIN(TestInviteEndToEnd)
#include "tst_endtoend.moc"
