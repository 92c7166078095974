// The settings re-applied and invitation groups removed and added on the GUI thread while a
// second thread runs the capture and command ticks, which read the encouragement delay and
// the command of the groups they handle. Built under ThreadSanitizer it must run without a
// report; ZSTAT_RACE_ROUNDS sets the number of rounds.

#include "testworld.h"

#include "config/plugincfgmgr.h"
#include "invite/invitelogicmgr.h"
#include "invite/invitemsgthread.h"
#include "invite/invitequerythread.h"
#include "server/logicmgr.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QtTest>
#include <zuduvivo.h>

#include <atomic>
#include <thread>

using namespace testworld;

namespace {
const QString kCommand = QStringLiteral("邀请查询");
constexpr int kRooms = 24;
constexpr int kDefaultRounds = 2000;

QString Room(int i)
{
    return QStringLiteral("%1@chatroom").arg(5000 + i);
}

// The whole settings object as the server holds it: a default record and one per group.
QJsonObject Settings(int delay)
{
    QJsonArray sets{QJsonObject{{QStringLiteral("is_default_set"), true},
                                {QStringLiteral("command_is_open"), true},
                                {QStringLiteral("command_value"), kCommand},
                                {QStringLiteral("encourage_is_open"), true},
                                {QStringLiteral("encourage_value"), QStringLiteral("感谢[昵称]")},
                                {QStringLiteral("encourage_delay_seconds"), delay}}};
    for (int i = 0; i < kRooms; ++i) {
        // Every other group has its own setting, so both ways of resolving are walked.
        sets.append(QJsonObject{{QStringLiteral("room_wxid"), Room(i)},
                                {QStringLiteral("room_is_setted"), i % 2 == 0},
                                {QStringLiteral("command_is_open"), true},
                                {QStringLiteral("command_value"), kCommand},
                                {QStringLiteral("encourage_is_open"), true},
                                {QStringLiteral("encourage_value"), QStringLiteral("谢谢[昵称]")},
                                {QStringLiteral("encourage_delay_seconds"), delay + 100}});
    }
    return QJsonObject{{QStringLiteral("invite_room_set_list"), sets},
                       {QStringLiteral("active_is_open"), true},
                       {QStringLiteral("active_room_list"), QJsonArray()}};
}
} // namespace

class TestSettingsRace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        Setup(m_home);
        qputenv("VANTOR_STAT_URL", "http://127.0.0.1:9"); // nothing answers
        // Thousands of commands beyond the askers' bound would each log a line.
        QLoggingCategory::setFilterRules(QStringLiteral("zstat.invite.warning=false"));
    }

    void ticksReadWhileSettingsChange()
    {
        const int rounds = qEnvironmentVariableIsSet("ZSTAT_RACE_ROUNDS")
            ? qEnvironmentVariableIntValue("ZSTAT_RACE_ROUNDS")
            : kDefaultRounds;
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        cfg->ResetForNewUser();
        cfg->ParseCfg(Settings(600));
        CInviteLogicMgr::Instance()->Reload();
        CLogicMgr::Instance(); // the facade exists before a second thread reaches it

        CInviteMsgThread capture;
        CInviteQueryThread query;
        // Encouragements that never fall due at the tick time below: every tick of the capture
        // thread reads the delay of every group.
        for (int i = 0; i < kRooms; ++i)
            capture.OnRoomMemdetailIncrease(Room(i), {QVnRoomMemInfo(QStringLiteral("wxid_n%1").arg(i), "新人", "wxid_cat")});
        QCOMPARE(capture.PendingEncourageCount(), kRooms);
        // One command a tick, each reading its group's command.
        const int commands = 2 * rounds;
        for (int k = 0; k < commands; ++k)
            query.OnRecvMsg(QVnRecvMsg(0, Room(k % kRooms), QStringLiteral("wxid_u%1").arg(k), QVnRecvMsg::TextMsg, kCommand));
        QCOMPARE(query.QueuedCount(), commands);

        const QDateTime tickTime = QDateTime::currentDateTime();
        std::atomic_bool done{false};
        std::atomic_int ticks{0};
        std::thread worker([&]() {
            while (!done.load()) {
                capture.Tick(tickTime);
                query.Tick(tickTime);
                ticks.fetch_add(1);
            }
        });
        for (int round = 0; round < rounds; ++round) {
            cfg->ParseCfg(Settings(round % 2 == 0 ? 600 : 700));
            const QString room = Room(round % kRooms);
            cfg->RemoveInviteRoom(room);
            cfg->AddMissingInviteRooms({room});
        }
        done.store(true);
        worker.join();
        QVERIFY(ticks.load() > 0);
        QCOMPARE(capture.PendingEncourageCount(), kRooms);
        QVERIFY(query.QueuedCount() < commands);

        // The delay read at due time is the newest one: 3 s for the groups on the default,
        // 103 s for those with their own setting.
        // On a worker as well: what the ticks ask of the facade is only posted, and this test
        // never runs the network.
        cfg->ParseCfg(Settings(3));
        std::thread([&]() {
            while (capture.QueuedCount() > 0)
                capture.Tick(tickTime);
            capture.Tick(tickTime.addSecs(3));
            capture.Tick(tickTime.addSecs(3));
        }).join();
        QCOMPARE(capture.PendingEncourageCount(), kRooms - 2);
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TestSettingsRace)
#include "tst_settingsrace.moc"
