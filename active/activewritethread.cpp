/*
 * Runs queued deletions of activity history rows on a database worker. Callers on any thread
 * enqueue one task per group or member, and each Tick executes at most one of them. The five table
 * objects are created together in OpenTables on the worker's connection and reset together in
 * CloseTables, so one of them being set stands for all five. A successful deletion emits the
 * matching signal with the group id (and the member id); a failed one is only logged.
 */
#include "activewritethread.h"

#include "db/datamgr.h"
#include "db/dbconnection.h"
#include "db/dbjoinroom.h"
#include "db/dbleaveroom.h"
#include "db/dbmembercount.h"
#include "db/dbmemberinfo.h"
#include "db/dbmembermsg.h"
#include "base/zstatlogging.h"

#include <QMutexLocker>

CActiveWriteThread::CActiveWriteThread(QObject* parent) : CDbWorkerThread(QStringLiteral("_write_"), parent)
{
}

CActiveWriteThread::~CActiveWriteThread()
{
    Stop();
    // Tasks still queued are dropped without being executed when the object is destroyed.
    m_tasks.Clear();
    CloseDb();
}

QString CActiveWriteThread::DefaultDbPath() const
{
    return CDataMgr::ActiveDbPath();
}

void CActiveWriteThread::OpenTables(CDBConnection* connection)
{
    m_joinTable = std::make_unique<CDBJoinRoom>(connection);
    m_leaveTable = std::make_unique<CDBLeaveRoom>(connection);
    m_countTable = std::make_unique<CDBMemberCount>(connection);
    m_infoTable = std::make_unique<CDBMemberInfo>(connection);
    m_msgTable = std::make_unique<CDBMemberMsg>(connection);
}

void CActiveWriteThread::CloseTables()
{
    m_joinTable.reset();
    m_leaveTable.reset();
    m_countTable.reset();
    m_infoTable.reset();
    m_msgTable.reset();
}

// Only member tasks carry member_wxid, while Execute reads room_wxid for every type.
void CActiveWriteThread::AddTask(int type, const QString& room, const QString& member)
{
    CDbTask task;
    task.iType = type;
    task.mapParams.insert(QStringLiteral("room_wxid"), room);
    if (type == kMemberDaily)
        task.mapParams.insert(QStringLiteral("member_wxid"), member);
    m_tasks.Add(task);
}

void CActiveWriteThread::DeleteRoomDaily(const QString& room)
{
    // An empty id enqueues nothing, so no deletion signal ever follows for it.
    if (!room.isEmpty())
        AddTask(kRoomDaily, room);
}

void CActiveWriteThread::DeleteMemberDaily(const QString& room, const QString& member)
{
    if (!room.isEmpty() && !member.isEmpty())
        AddTask(kMemberDaily, room, member);
}

void CActiveWriteThread::DeleteLeave(const QString& room)
{
    if (!room.isEmpty())
        AddTask(kLeave, room);
}

void CActiveWriteThread::DeleteEnter(const QString& room)
{
    if (!room.isEmpty())
        AddTask(kEnter, room);
}

int CActiveWriteThread::PendingTaskCount() const
{
    return m_tasks.Count();
}

void CActiveWriteThread::Tick(const QDateTime& now)
{
    Q_UNUSED(now)
    // Without a database the tasks wait: their rows are still there, nothing is confirmed.
    if (!m_msgTable)
        return;
    CDbTask task;
    // At most one task per tick, so a long queue is worked off over many ticks.
    if (!m_tasks.TakeFirst(&task))
        return;
    // A failed task is logged with its type and group, and this method does not put it back into
    // the queue.
    if (!Execute(task))
        qCWarning(lcActive) << "history rows not deleted, batch held until the next start:" << task.iType
                            << task.Param(QStringLiteral("room_wxid"));
}

bool CActiveWriteThread::Execute(const CDbTask& task)
{
    const QString room = task.Param(QStringLiteral("room_wxid"));
    // A table the older file never had holds nothing to delete.
    auto gone = [](const CDBTable& table, auto deletion) { return !table.IsTableExist() || deletion(); };
    switch (task.iType) {
    case kRoomDaily:
        if (!gone(*m_countTable, [&]() { return m_countTable->DeleteRoom(room); }))
            return false;
        emit sgnHisRoomDailyDataDeleted(room);
        return true;
    case kMemberDaily: {
        const QString member = task.Param(QStringLiteral("member_wxid"));
        // Both tables or neither: a member's times without his days would be sent again
        // without the times, and the other way round.
        QSqlDatabase& db = Connection()->Database();
        db.transaction();
        // If the info deletion fails, the message deletion is never tried; either failure rolls
        // back, so neither table loses rows alone.
        if (!gone(*m_infoTable, [&]() { return m_infoTable->DeleteMember(room, member); })
            || !gone(*m_msgTable, [&]() { return m_msgTable->DeleteMember(room, member); })) {
            db.rollback();
            return false;
        }
        // A failed commit also rolls back and reports failure, so the member signal is emitted
        // only once both deletions are stored.
        if (!db.commit()) {
            db.rollback();
            return false;
        }
        emit sgnHisMemberDailyDataDeleted(room, member);
        return true;
    }
    case kLeave:
        if (!gone(*m_leaveTable, [&]() { return m_leaveTable->DeleteRoom(room); }))
            return false;
        emit sgnHisLeaveRoomDataDeleted(room);
        return true;
    case kEnter:
        if (!gone(*m_joinTable, [&]() { return m_joinTable->DeleteRoom(room); }))
            return false;
        emit sgnHisEnterRoomDataDeleted(room);
        return true;
    // An unknown type counts as done, with no signal and no warning.
    default:
        return true;
    }
}
