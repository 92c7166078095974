#pragma once

#include "base/lockedqueue.h"
#include "base/workerthread.h"
#include "server/localmembermsginfo.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <qvnrecvmsg.h>

#include <atomic>

// Counts the messages of monitored groups per member and day, and hands the counts on at
// most every 300 seconds, at a change of day, on request and at the stop, in batches of at
// most 200 records. The host's thread only queues messages; everything else runs in Tick.
class CActiveDataThread : public CWorkerThread
{
    Q_OBJECT

public:
    static constexpr int kSendIntervalSecs = 300;
    static constexpr int kBatchSize = 200;

    explicit CActiveDataThread(QObject* parent = nullptr);
    ~CActiveDataThread() override;

    // Counts from yesterday, so the first tick hands on whatever is there, then runs.
    void Start();
    // The state Start gives, for a start at now (tests drive Tick themselves).
    void Begin(const QDateTime& now);
    // Stops the thread, then hands on what is still queued or pending, so nothing counted
    // is lost.
    void Stop();
    // Called from the thread that delivers host events.
    void AddRecvMsg(const QVnRecvMsg& msg);
    // Everything pending goes out at the next tick.
    void SendNow();
    // A cancelled group: its counts, pending or queued until now, are dropped at the next
    // tick (or at the stop) by the thread that owns them. Callable from any thread.
    void DropRoom(const QString& room);

    void Tick(const QDateTime& now) override;

    // For tests and benchmarks: records counted and not yet handed on, messages queued.
    int PendingCount() const { return m_pending.size(); }
    int QueuedCount() const;

signals:
    void sgnMemberMsgSending(QDate dateMsg, QList<CLocalMemberMsgInfo> listDatas);

private:
    // One member's count in the running interval. The key is "group__member" in UTF-8 (the
    // same order as the text for the ids of the service); the member is the key's tail and
    // the group string is shared by all members of the group, which keeps a record small.
    struct Pending
    {
        QString room;
        QDate day;
        int count = 0;
        QDateTime first;
        QDateTime last;
    };

    void Drain(const QDateTime& now);
    void CheckDay(const QDateTime& now);
    void CheckInterval(const QDateTime& now);
    void SendPending(const QDateTime& now);
    void MoveAllToSendList();
    void ApplyDrops();
    QString SharedRoom(const QString& room);

    CLockedQueue<QVnRecvMsg> m_queue;
    CLockedQueue<QString> m_dropRooms;
    std::atomic_bool m_sendNow{false};

    // Owned by the worker (and by the caller of Stop once the worker has ended).
    QDate m_currentDay;
    QDateTime m_lastSend;
    QMap<QByteArray, Pending> m_pending;
    QList<CLocalMemberMsgInfo> m_sendList;
    QSet<QString> m_rooms;
    // The host's conversion of a message's time, for the last time value seen: a burst of
    // messages shares a handful of seconds.
    qint64 m_lastTimeValue = 0;
    QDateTime m_lastTime;
};
