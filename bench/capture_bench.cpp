// capture_bench: what capturing messages costs the plugin.
//   - the host's GUI thread per received message, with 300 monitored groups (the room filter
//     and the hand-over to the counting thread, through the host's signal);
//   - the counting thread's one tick that drains a burst of 10,000 messages;
//   - memory per pending (group, member) record.
// Prints figures; not part of ctest.

#include "active/activedatathread.h"
#include "active/activelogicmgr.h"
#include "config/plugincfgmgr.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>
#include <hostsettings.h>
#include <malloc.h>
#include <vnsimulator.h>
#include <zuduvivo.h>

namespace {
constexpr int kRooms = 300;
constexpr int kMembersPerRoom = 200;

QString RoomId(int i)
{
    return QStringLiteral("%1@chatroom").arg(18000000 + i);
}

QString MemberId(int i)
{
    return QStringLiteral("wxid_m%1").arg(i, 6, 10, QLatin1Char('0'));
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    CHostSettings::SetDataDir(home.path());
    QJsonArray rooms;
    QStringList roomIds;
    for (int i = 0; i < kRooms; ++i) {
        roomIds.append(RoomId(i));
        rooms.append(QJsonObject{{QStringLiteral("id"), RoomId(i)}, {QStringLiteral("name"), QStringLiteral("群%1").arg(i)},
                                 {QStringLiteral("members"), QJsonArray{QStringLiteral("wxid_op")}}});
    }
    CVnSimulator::LoadWorld(QJsonObject{{QStringLiteral("login"), QJsonObject{{QStringLiteral("wxid"), QStringLiteral("wxid_op")}}},
                                        {QStringLiteral("rooms"), rooms}});
    CPluginCfgMgr::Instance()->SetActiveRoomList(roomIds);
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    CActiveDataThread* counter = mgr->GetDataThread();
    counter->Begin(QDateTime::currentDateTime());

    // Messages as the host delivers them: half from monitored groups, half from others.
    QList<QVnRecvMsg> messages;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < 10000; ++i) {
        const QString room = i % 2 == 0 ? RoomId(i % kRooms) : RoomId(kRooms + i % kRooms);
        messages.append(QVnRecvMsg(now, room, MemberId(i % (kRooms * kMembersPerRoom)), QVnRecvMsg::TextMsg,
                                   QStringLiteral("早上好")));
    }

    // 1. The GUI thread's share, through the host's signal as a plugin receives it.
    ZUdUvivo* host = ZUdUvivo::Instance();
    constexpr int kRounds = 100;
    qint64 guiNs = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        for (const QVnRecvMsg& msg : qAsConst(messages))
            emit host->sgnRecvMsg(msg);
        guiNs += clock.nsecsElapsed();
        counter->Tick(QDateTime::currentDateTime()); // not measured: keeps the queue short
    }
    const double perMessageNs = double(guiNs) / (double(kRounds) * messages.size());

    // 2. One tick that drains a burst of 10,000 monitored messages, stamped over a few seconds
    //    in arrival order, as a burst that arrived within one tick would be.
    CActiveDataThread burstCounter;
    burstCounter.Begin(QDateTime::currentDateTime());
    burstCounter.Tick(QDateTime::currentDateTime());
    QList<qint64> drainNs;
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 10000; ++i)
            burstCounter.AddRecvMsg(QVnRecvMsg(now - 2 + i * 3 / 10000, RoomId(i % kRooms), MemberId(round * 10000 + i),
                                               QVnRecvMsg::TextMsg, QStringLiteral("早")));
        QElapsedTimer clock;
        clock.start();
        burstCounter.Tick(QDateTime::currentDateTime());
        drainNs.append(clock.nsecsElapsed());
    }
    std::sort(drainNs.begin(), drainNs.end());

    // 3. Memory per pending record: 60,000 distinct (group, member) keys, counted and held.
    CActiveDataThread fresh;
    fresh.Begin(QDateTime::currentDateTime());
    fresh.Tick(QDateTime::currentDateTime()); // the start's flush: the clock is set
    fresh.AddRecvMsg(QVnRecvMsg(now, RoomId(0), MemberId(0), QVnRecvMsg::TextMsg, QString()));
    fresh.Tick(QDateTime::currentDateTime()); // sends at once and resets the interval
    const int records = kRooms * kMembersPerRoom;
    const size_t before = HeapInUse();
    for (int i = 0; i < records; ++i)
        fresh.AddRecvMsg(QVnRecvMsg(now, RoomId(i % kRooms), MemberId(i), QVnRecvMsg::TextMsg, QString()));
    fresh.Tick(QDateTime::currentDateTime()); // drains: the messages go, the pending records stay
    const size_t after = HeapInUse();
    const int pending = fresh.PendingCount();
    std::printf("capture_bench: %d monitored groups\n", kRooms);
    std::printf("  GUI thread per received message (half of them monitored): %.0f ns (target <= 1000 ns)\n",
                perMessageNs);
    std::printf("  one tick draining 10,000 messages: median %.2f ms, worst %.2f ms\n", drainNs.at(drainNs.size() / 2) / 1e6,
                drainNs.last() / 1e6);
    std::printf("  memory per pending (group, member) record: %.0f bytes over %d records (target <= 200)\n",
                double(after - before) / pending, pending);
    fresh.Stop();
    CActiveLogicMgr::DestroyInstance();
    return 0;
}
