/*
 * A database worker thread that deletes a group's rows from two invitation tables, one queued task
 * per Tick. Any thread can queue tasks through the locked queue. The table objects exist only
 * between OpenTables and CloseTables.
 */
#include "invitewritethread.h"

#include "db/datamgr.h"
#include "db/dbconnection.h"
#include "db/dbmoniterroom.h"
#include "db/dbroominviterecord.h"
#include "base/zstatlogging.h"

#include <QMutexLocker>

CInviteWriteThread::CInviteWriteThread(QObject* parent) : CDbWorkerThread(QStringLiteral("_write_"), parent)
{
}

CInviteWriteThread::~CInviteWriteThread()
{
    Stop();
    // Tasks still queued when the object is destroyed are dropped, not run.
    m_tasks.Clear();
    CloseDb();
}

QString CInviteWriteThread::DefaultDbPath() const
{
    return CDataMgr::InviteDbPath();
}

void CInviteWriteThread::OpenTables(CDBConnection* connection)
{
    m_roomTable = std::make_unique<CDBMoniterRoom>(connection);
    m_recordTable = std::make_unique<CDBRoomInviteRecord>(connection);
}

void CInviteWriteThread::CloseTables()
{
    m_roomTable.reset();
    m_recordTable.reset();
}

void CInviteWriteThread::AddDeleteRoomTask(const QString& room)
{
    // An empty group id is never queued.
    if (room.isEmpty())
        return;
    CDbTask task;
    task.iType = kDeleteRoom;
    task.mapParams.insert(QStringLiteral("room_wxid"), room);
    AddTask(task);
}

void CInviteWriteThread::AddTask(const CDbTask& task)
{
    m_tasks.Add(task);
}

int CInviteWriteThread::PendingTaskCount() const
{
    return m_tasks.Count();
}

void CInviteWriteThread::Tick(const QDateTime& now)
{
    Q_UNUSED(now)
    // Without a database the tasks wait: nothing can be deleted, nothing is confirmed.
    if (!m_recordTable)
        return;
    CDbTask task;
    // Only one task per tick; the rest wait for later ticks.
    if (!m_tasks.TakeFirst(&task))
        return;
    // A task of another type has already been taken off the queue, so it is dropped here.
    if (task.iType != kDeleteRoom)
        return;
    const QString room = task.Param(QStringLiteral("room_wxid"));
    // Both tables or neither; a table the older file never had holds nothing to delete.
    QSqlDatabase& db = Connection()->Database();
    // If the record delete fails after the room delete succeeded, the rollback restores the room
    // rows as well.
    db.transaction();
    const bool ok = (!m_roomTable->IsTableExist() || m_roomTable->DeleteRoom(room))
        && (!m_recordTable->IsTableExist() || m_recordTable->DeleteRoom(room));
    if (!ok || !db.commit()) {
        db.rollback();
        qCWarning(lcInvite) << "invitation history not deleted, group held until the next start:" << room;
        return;
    }
    // Emitted only after a successful commit.
    emit sgnDbInviteRoomDeleted(room);
}
