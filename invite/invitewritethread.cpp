#include "invitewritethread.h"

#include "db/datamgr.h"
#include "db/dbconnection.h"
#include "db/dbmoniterroom.h"
#include "db/dbroominviterecord.h"
#include "plugin/zstatlogging.h"

#include <QMutexLocker>
#include <QSqlDatabase>

CInviteWriteThread::CInviteWriteThread(QObject* parent) : CWorkerThread(parent)
{
}

CInviteWriteThread::~CInviteWriteThread()
{
    Stop();
    {
        QMutexLocker locker(&m_taskLock);
        m_tasks.clear();
    }
    CloseDb();
}

void CInviteWriteThread::SetDbPath(const QString& path, const QString& connectionName)
{
    m_dbPath = path;
    m_connectionName = connectionName;
}

bool CInviteWriteThread::OpenDb()
{
    CloseDb();
    const QString path = m_dbPath.isEmpty() ? CDataMgr::InviteDbPath() : m_dbPath;
    m_openName = m_connectionName.isEmpty()
        ? path + QStringLiteral("_write_") + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()))
        : m_connectionName;
    m_connection = std::make_unique<CDBConnection>();
    m_connection->SetConnectionName(m_openName);
    if (!m_connection->Open(path)) {
        qCWarning(lcInvite) << "invitation history deleter cannot open" << path;
        return false;
    }
    m_roomTable = std::make_unique<CDBMoniterRoom>(m_connection.get());
    m_recordTable = std::make_unique<CDBRoomInviteRecord>(m_connection.get());
    return true;
}

void CInviteWriteThread::CloseDb()
{
    m_roomTable.reset();
    m_recordTable.reset();
    if (!m_connection)
        return;
    m_connection->Close();
    m_connection.reset();
    QSqlDatabase::removeDatabase(m_openName);
}

void CInviteWriteThread::BeginRun()
{
    OpenDb();
}

void CInviteWriteThread::EndRun()
{
    CloseDb();
}

void CInviteWriteThread::AddDeleteRoomTask(const QString& room)
{
    if (room.isEmpty())
        return;
    CDbTask task;
    task.iType = kDeleteRoom;
    task.mapParams.insert(QStringLiteral("room_wxid"), room);
    AddTask(task);
}

void CInviteWriteThread::AddTask(const CDbTask& task)
{
    QMutexLocker locker(&m_taskLock);
    m_tasks.append(task);
}

int CInviteWriteThread::PendingTaskCount() const
{
    QMutexLocker locker(&m_taskLock);
    return m_tasks.size();
}

void CInviteWriteThread::Tick(const QDateTime& now)
{
    Q_UNUSED(now)
    // Without a database the tasks wait: nothing can be deleted, nothing is confirmed.
    if (!m_recordTable)
        return;
    CDbTask task;
    {
        QMutexLocker locker(&m_taskLock);
        if (m_tasks.isEmpty())
            return;
        task = m_tasks.takeFirst();
    }
    if (task.iType != kDeleteRoom)
        return;
    const QString room = task.Param(QStringLiteral("room_wxid"));
    // Both tables or neither; a table the older file never had holds nothing to delete.
    QSqlDatabase& db = m_connection->Database();
    db.transaction();
    const bool ok = (!m_roomTable->IsTableExist() || m_roomTable->DeleteRoom(room))
        && (!m_recordTable->IsTableExist() || m_recordTable->DeleteRoom(room));
    if (!ok || !db.commit()) {
        db.rollback();
        qCWarning(lcInvite) << "invitation history not deleted, group held until the next start:" << room;
        return;
    }
    emit sgnDbInviteRoomDeleted(room);
}
