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
#include <zuduvivo.h>

CActiveWriteThread::CActiveWriteThread(QObject* parent) : CDbWorkerThread(QStringLiteral("_write_"), parent)
{
}

CActiveWriteThread::~CActiveWriteThread()
{
    Stop();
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

namespace {
const QString kRoomKey = QStringLiteral("room_wxid");
const QString kMemberKey = QStringLiteral("member_wxid");
const QString kFirstRowKey = QStringLiteral("first_row");
const QString kLastRowKey = QStringLiteral("last_row");
} // namespace

void CActiveWriteThread::AddTask(int type, const QString& room, const QString& member, qint64 firstRow, qint64 lastRow)
{
    CDbTask task;
    task.iType = type;
    task.mapParams.insert(kRoomKey, room);
    if (type == kMemberDaily)
        task.mapParams.insert(kMemberKey, member);
    if (type == kLeave || type == kEnter) {
        task.mapParams.insert(kFirstRowKey, QString::number(firstRow));
        task.mapParams.insert(kLastRowKey, QString::number(lastRow));
    }
    m_tasks.Add(task);
}

template <typename Record>
void CActiveWriteThread::AddRowsTask(int type, const QString& room, const QList<Record>& rows)
{
    if (room.isEmpty() || rows.isEmpty())
        return;
    // A batch is the group's first rows in file order, so its ids span exactly its rows.
    qint64 first = rows.first().iRowId;
    qint64 last = first;
    for (const Record& row : rows) {
        first = qMin(first, row.iRowId);
        last = qMax(last, row.iRowId);
    }
    AddTask(type, room, QString(), first, last);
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

void CActiveWriteThread::DeleteLeave(const QString& room, const QList<CLocalLeaveRoom>& rows)
{
    AddRowsTask(kLeave, room, rows);
}

void CActiveWriteThread::DeleteEnter(const QString& room, const QList<CLocalEnterRoom>& rows)
{
    AddRowsTask(kEnter, room, rows);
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
    if (!m_tasks.TakeFirst(&task))
        return;
    if (Execute(task)) {
        m_failedInRow = 0;
        Confirm(task);
        return;
    }
    // The rows are still there: confirmed, the batch is built and sent again, which the
    // server stores once. A file that keeps refusing holds the batch until the next start.
    if (++m_failedInRow <= kMaxFailedDeletions) {
        qCWarning(lcActive) << "history rows not deleted, batch sent again:" << task.iType << task.Param(kRoomKey);
        Confirm(task);
        return;
    }
    qCWarning(lcActive) << "history rows not deleted, batch held until the next start:" << task.iType
                        << task.Param(kRoomKey);
    ZUdUvivo::LogError(QStringLiteral("群统计：已上传的历史数据无法从本地删除，下次启动时再上传 %1").arg(task.Param(kRoomKey)));
}

void CActiveWriteThread::Confirm(const CDbTask& task)
{
    const QString room = task.Param(kRoomKey);
    switch (task.iType) {
    case kRoomDaily:
        emit sgnHisRoomDailyDataDeleted(room);
        break;
    case kMemberDaily:
        emit sgnHisMemberDailyDataDeleted(room, task.Param(kMemberKey));
        break;
    case kLeave:
        emit sgnHisLeaveRoomDataDeleted(room);
        break;
    case kEnter:
        emit sgnHisEnterRoomDataDeleted(room);
        break;
    default:
        break;
    }
}

bool CActiveWriteThread::Execute(const CDbTask& task)
{
    const QString room = task.Param(kRoomKey);
    // A table the older file never had holds nothing to delete.
    auto gone = [](const CDBTable& table, auto deletion) { return !table.IsTableExist() || deletion(); };
    switch (task.iType) {
    case kRoomDaily:
        return gone(*m_countTable, [&]() { return m_countTable->DeleteRoom(room); });
    case kMemberDaily: {
        const QString member = task.Param(kMemberKey);
        // Both tables or neither: a member's times without his days would be sent again
        // without the times, and the other way round.
        QSqlDatabase& db = Connection()->Database();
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
        return true;
    }
    case kLeave:
    case kEnter: {
        const qint64 first = task.Param(kFirstRowKey).toLongLong();
        const qint64 last = task.Param(kLastRowKey).toLongLong();
        if (task.iType == kLeave)
            return gone(*m_leaveTable, [&]() { return m_leaveTable->DeleteRows(room, first, last); });
        return gone(*m_joinTable, [&]() { return m_joinTable->DeleteRows(room, first, last); });
    }
    default:
        return true;
    }
}
