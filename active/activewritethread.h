#pragma once

#include "db/dbtask.h"
#include "base/lockedqueue.h"
#include "db/dbtask.h"
#include "db/dbworkerthread.h"
#include "server/localenterroom.h"
#include "server/localleaveroom.h"


#include <memory>

class CDBConnection;
class CDBJoinRoom;
class CDBLeaveRoom;
class CDBMemberCount;
class CDBMemberInfo;
class CDBMemberMsg;

// Deletes the activity history rows of batches the server accepted, one task per tick, and
// confirms each to the reader. A deletion that fails is confirmed too, so the reader builds
// the batch again and it is sent again in this run (the server stores a batch sent twice
// once); after kMaxFailedDeletions failures in a row the batch is held until the next start.
class CActiveWriteThread : public CDbWorkerThread
{
    Q_OBJECT

public:
    enum TaskType : int { kRoomDaily = 0, kMemberDaily = 1, kLeave = 2, kEnter = 3 };
    static constexpr int kMaxFailedDeletions = 3;

    explicit CActiveWriteThread(QObject* parent = nullptr);
    ~CActiveWriteThread() override;


    // Callable from any thread.
    void DeleteRoomDaily(const QString& room);
    void DeleteMemberDaily(const QString& room, const QString& member);
    // Exactly the rows of an accepted batch (by their row ids), not the group's others.
    void DeleteLeave(const QString& room, const QList<CLocalLeaveRoom>& rows);
    void DeleteEnter(const QString& room, const QList<CLocalEnterRoom>& rows);
    int PendingTaskCount() const;

    void Tick(const QDateTime& now) override;

signals:
    void sgnHisRoomDailyDataDeleted(QString strRoomWxid);
    void sgnHisMemberDailyDataDeleted(QString strRoomWxid, QString strMemberWxid);
    void sgnHisLeaveRoomDataDeleted(QString strRoomWxid);
    void sgnHisEnterRoomDataDeleted(QString strRoomWxid);

protected:
    QString DefaultDbPath() const override;
    void OpenTables(CDBConnection* connection) override;
    void CloseTables() override;
    CLockedQueue<CDbTask>* Tasks() override { return &m_tasks; }

private:
    void AddTask(int type, const QString& room, const QString& member = QString(), qint64 firstRow = 0,
                 qint64 lastRow = 0);
    template <typename Record>
    void AddRowsTask(int type, const QString& room, const QList<Record>& rows);
    bool Execute(const CDbTask& task);
    void Confirm(const CDbTask& task);

    CLockedQueue<CDbTask> m_tasks;
    std::unique_ptr<CDBJoinRoom> m_joinTable;
    std::unique_ptr<CDBLeaveRoom> m_leaveTable;
    std::unique_ptr<CDBMemberCount> m_countTable;
    std::unique_ptr<CDBMemberInfo> m_infoTable;
    std::unique_ptr<CDBMemberMsg> m_msgTable;
    int m_failedInRow = 0; // worker thread only
};
