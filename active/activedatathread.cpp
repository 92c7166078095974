/*
 * Counts received messages per group and member on a worker thread and hands the counts on in
 * batches. AddRecvMsg queues messages from the host. Each Tick drains the queue into m_pending,
 * keyed by room and member, then drops cancelled groups. It moves all counts to the send list on a
 * day change or once kSendIntervalSecs have passed, and emits batches of at most kBatchSize
 * through sgnMemberMsgSending. Begin and SendNow backdate the day and last send so the next Tick
 * flushes at once. Stop flushes everything on the caller's thread after the worker has ended.
 */
#include "activedatathread.h"

#include "base/zstatlogging.h"

namespace {
constexpr int kQueryTimeBase = 5; // local time of the message
// One second past the interval, so a last send backdated by this much is already due at the next
// interval check.
constexpr int kBackdateSecs = CActiveDataThread::kSendIntervalSecs + 1;
const QByteArray kKeySeparator = QByteArrayLiteral("__");
} // namespace

CActiveDataThread::CActiveDataThread(QObject* parent) : CWorkerThread(parent)
{
}

CActiveDataThread::~CActiveDataThread()
{
    CWorkerThread::Stop();
    m_queue.Clear();
}

void CActiveDataThread::Start()
{
    if (isRunning())
        return;
    Begin(QDateTime::currentDateTime());
    CWorkerThread::Start();
}

void CActiveDataThread::Begin(const QDateTime& now)
{
    // Setting yesterday as the current day makes the first Tick see a new day and flush.
    m_currentDay = now.date().addDays(-1);
    m_lastSend = now.addSecs(-kBackdateSecs);
    m_sendNow.store(false);
}

void CActiveDataThread::Stop()
{
    CWorkerThread::Stop();
    // The worker has ended: its state is ours now. Count what is queued and hand everything
    // on, instead of dropping up to one interval of counts.
    const QDateTime now = QDateTime::currentDateTime();
    // Same order as Tick: drain, drops, then a full flush with no day or interval check.
    Drain(now);
    ApplyDrops();
    MoveAllToSendList();
    m_pending.clear();
    m_rooms.clear();
    SendPending(now);
    m_currentDay = now.date();
    m_lastSend = now;
}

void CActiveDataThread::AddRecvMsg(const QVnRecvMsg& msg)
{
    m_queue.Add(msg);
}

int CActiveDataThread::QueuedCount() const
{
    return m_queue.Count();
}

void CActiveDataThread::SendNow()
{
    m_sendNow.store(true);
}

void CActiveDataThread::DropRoom(const QString& room)
{
    if (!room.isEmpty())
        m_dropRooms.Add(room);
}

void CActiveDataThread::Tick(const QDateTime& now)
{
    // exchange clears the request in the same step, so one SendNow causes one backdated flush.
    if (m_sendNow.exchange(false)) {
        m_currentDay = now.date().addDays(-1);
        m_lastSend = now.addSecs(-kBackdateSecs);
    }
    Drain(now);
    // After the drain: the messages queued before the cancel go with the group's counts.
    ApplyDrops();
    CheckDay(now);
    CheckInterval(now);
    SendPending(now);
}

QString CActiveDataThread::SharedRoom(const QString& room)
{
    // Returns the stored copy of an equal room name, so all pending records of a group share one
    // string.
    const auto it = m_rooms.constFind(room);
    if (it != m_rooms.constEnd())
        return *it;
    m_rooms.insert(room);
    return room;
}

void CActiveDataThread::Drain(const QDateTime& now)
{
    // Taken in slices so the host's thread never waits for more than one take.
    for (;;) {
        const QList<QVnRecvMsg> taken = m_queue.TakeAll();
        if (taken.isEmpty())
            break;
        for (const QVnRecvMsg& msg : qAsConst(taken)) {
            const QString room = msg.SendRoomId();
            // A message without a time value is stamped with the tick's time.
            QDateTime time = now;
            if (msg.TimeValue() > 0) {
                // Consecutive messages with the same time value reuse the converted time, so
                // GetMsgTime runs once for each run of equal values.
                if (msg.TimeValue() != m_lastTimeValue) {
                    m_lastTimeValue = msg.TimeValue();
                    m_lastTime = msg.GetMsgTime(kQueryTimeBase);
                }
                time = m_lastTime;
            }
            // The key is the room as UTF-8, then "__", then the member as UTF-8; MoveAllToSendList
            // recovers the member by skipping the room's byte length plus the separator.
            const QByteArray key = room.toUtf8() + kKeySeparator + msg.SendUserId().toUtf8();
            auto it = m_pending.find(key);
            if (it == m_pending.end()) {
                Pending record;
                record.room = SharedRoom(room);
                // The record's day is the tick's date, not the message's.
                record.day = now.date();
                record.count = 1;
                record.first = time;
                record.last = time;
                m_pending.insert(key, record);
            } else {
                it->last = time;
                ++it->count;
            }
        }
    }
}

void CActiveDataThread::MoveAllToSendList()
{
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        const Pending& p = it.value();
        CLocalMemberMsgInfo info;
        info.date = p.day;
        info.strRoomWxid = p.room;
        const QByteArray& key = it.key();
        // For example, if the room is 10 bytes long, the member starts at byte 12 of the key.
        const int memberAt = p.room.toUtf8().size() + kKeySeparator.size();
        info.strMemberWxid = QString::fromUtf8(key.constData() + memberAt, key.size() - memberAt);
        info.iMsgCount = p.count;
        info.dtFirstMsg = p.first;
        info.dtLastMsg = p.last;
        m_sendList.append(info);
    }
}

void CActiveDataThread::ApplyDrops()
{
    const QList<QString> rooms = m_dropRooms.TakeAll();
    if (rooms.isEmpty())
        return;
    // Runs before the day and interval checks: the send list is empty, all counts are pending.
    const QSet<QString> dropped(rooms.cbegin(), rooms.cend());
    // Counts the removed member records for the debug log.
    int count = 0;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (dropped.contains(it->room)) {
            it = m_pending.erase(it);
            ++count;
        } else {
            ++it;
        }
    }
    for (const QString& room : dropped)
        m_rooms.remove(room);
    qCDebug(lcActive) << "cancelled groups" << dropped << "dropped" << count << "counts";
}

void CActiveDataThread::CheckDay(const QDateTime& now)
{
    if (now.date() <= m_currentDay)
        return;
    // If nothing was pending, SendPending leaves this backdated time in place, so the next counts
    // that arrive are flushed at the following interval check.
    m_lastSend = m_lastSend.addSecs(-kBackdateSecs);
    MoveAllToSendList();
    m_pending.clear();
    m_rooms.clear();
    m_currentDay = now.date();
}

void CActiveDataThread::CheckInterval(const QDateTime& now)
{
    // Flushes only when more than kSendIntervalSecs have passed since the last send and some
    // record is pending.
    if (m_lastSend.secsTo(now) <= kSendIntervalSecs || m_pending.isEmpty())
        return;
    MoveAllToSendList();
    // Members stay listed with a count of 0; a silent one is dropped before sending.
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
        it->count = 0;
}

void CActiveDataThread::SendPending(const QDateTime& now)
{
    while (!m_sendList.isEmpty()) {
        // Each pass takes up to kBatchSize entries. Entries with a count below 1 are skipped, so a
        // batch may be smaller or empty, and an empty one is not emitted.
        const int take = qMin(kBatchSize, m_sendList.size());
        QList<CLocalMemberMsgInfo> batch;
        batch.reserve(take);
        for (int i = 0; i < take; ++i) {
            if (m_sendList.at(i).iMsgCount >= 1)
                batch.append(m_sendList.at(i));
        }
        m_sendList.erase(m_sendList.begin(), m_sendList.begin() + take);
        if (!batch.isEmpty()) {
            qCDebug(lcActive) << "handing on" << batch.size() << "message counts";
            emit sgnMemberMsgSending(now.date(), batch);
        }
        // The last-send time moves on for each batch taken, even one that was not emitted.
        m_lastSend = now;
    }
}
