#include "activewritethread.h"

#include "db/datamgr.h"
#include "db/dbconnection.h"
#include "db/dbjoinroom.h"
#include "db/dbleaveroom.h"
#include "db/dbmembercount.h"
#include "db/dbmemberinfo.h"
#include "db/dbmembermsg.h"
#include "plugin/zstatlogging.h"

#include <QMutexLocker>
#include <QSqlDatabase>

CActiveWriteThread::CActiveWriteThread(QObject* parent) : CWorkerThread(parent)
{
}

CActiveWriteThread::~CActiveWriteThread()
{
    Stop();
    {
        QMutexLocker locker(&m_taskLock);
        m_tasks.clear();
    }
    CloseDb();
}

void CActiveWriteThread::SetDbInfo(const QString& path, const QString& connectionName)
{
    m_dbPath = path;
    m_connectionName = connectionName;
}

bool CActiveWriteThread::OpenDb()
{
    CloseDb();
    const QString path = m_dbPath.isEmpty() ? CDataMgr::ActiveDbPath() : m_dbPath;
    m_openName = m_connectionName.isEmpty()
        ? path + QStringLiteral("_write_") + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()))
        : m_connectionName;
    m_connection = std::make_unique<CDBConnection>();
    m_connection->SetConnectionName(m_openName);
    if (!m_connection->Open(path)) {
        qCWarning(lcActive) << "history deleter cannot open" << path;
        return false;
    }
    m_joinTable = std::make_unique<CDBJoinRoom>(m_connection.get());
    m_leaveTable = std::make_unique<CDBLeaveRoom>(m_connection.get());
    m_countTable = std::make_unique<CDBMemberCount>(m_connection.get());
    m_infoTable = std::make_unique<CDBMemberInfo>(m_connection.get());
    m_msgTable = std::make_unique<CDBMemberMsg>(m_connection.get());
    return true;
}

void CActiveWriteThread::CloseDb()
{
    m_joinTable.reset();
    m_leaveTable.reset();
    m_countTable.reset();
    m_infoTable.reset();
    m_msgTable.reset();
    if (!m_connection)
        return;
    m_connection->Close();
    m_connection.reset();
    QSqlDatabase::removeDatabase(m_openName);
}

void CActiveWriteThread::BeginRun()
{
    OpenDb();
}

void CActiveWriteThread::EndRun()
{
    CloseDb();
}

void CActiveWriteThread::AddTask(int type, const QString& room, const QString& member)
{
    CDbTask task;
    task.iType = type;
    task.mapParams.insert(QStringLiteral("room_wxid"), room);
    if (type == kMemberDaily)
        task.mapParams.insert(QStringLiteral("member_wxid"), member);
    QMutexLocker locker(&m_taskLock);
    m_tasks.append(task);
}

void CActiveWriteThread::DeleteRoomDaily(const QString& room)
{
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
    QMutexLocker locker(&m_taskLock);
    return m_tasks.size();
}

void CActiveWriteThread::Tick(const QDateTime& now)
{
    Q_UNUSED(now)
    // Without a database the tasks wait: their rows are still there, nothing is confirmed.
    if (!m_msgTable)
        return;
    CDbTask task;
    {
        QMutexLocker locker(&m_taskLock);
        if (m_tasks.isEmpty())
            return;
        task = m_tasks.takeFirst();
    }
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
        QSqlDatabase& db = m_connection->Database();
        db.transaction();
        if (!gone(*m_infoTable, [&]() { return m_infoTable->DeleteMember(room, member); })
            || !gone(*m_msgTable, [&]() { return m_msgTable->DeleteMember(room, member); })) {
            db.rollback();
            return false;
        }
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
    default:
        return true;
    }
}
