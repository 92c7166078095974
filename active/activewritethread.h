#pragma once

#include "db/dbtask.h"
#include "db/dbtaskqueue.h"
#include "db/dbworkerthread.h"


#include <memory>

class CDBConnection;
class CDBJoinRoom;
class CDBLeaveRoom;
class CDBMemberCount;
class CDBMemberInfo;
class CDBMemberMsg;

// Deletes the activity history rows of batches the server accepted, one task per tick, and
// confirms each deletion to the reader. A deletion that fails is not confirmed: the batch
// stays in flight, so the reader cannot send the same rows again in this run; the next run
// sends them once more, which the server's history store takes as a replacement.
class CActiveWriteThread : public CDbWorkerThread
{
    Q_OBJECT

public:
    enum TaskType : int { kRoomDaily = 0, kMemberDaily = 1, kLeave = 2, kEnter = 3 };

    explicit CActiveWriteThread(QObject* parent = nullptr);
    ~CActiveWriteThread() override;


    // Callable from any thread.
    void DeleteRoomDaily(const QString& room);
    void DeleteMemberDaily(const QString& room, const QString& member);
    void DeleteLeave(const QString& room);
    void DeleteEnter(const QString& room);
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
    CDbTaskQueue* Tasks() override { return &m_tasks; }

private:
    void AddTask(int type, const QString& room, const QString& member = QString());
    bool Execute(const CDbTask& task);

    CDbTaskQueue m_tasks;
    std::unique_ptr<CDBJoinRoom> m_joinTable;
    std::unique_ptr<CDBLeaveRoom> m_leaveTable;
    std::unique_ptr<CDBMemberCount> m_countTable;
    std::unique_ptr<CDBMemberInfo> m_infoTable;
    std::unique_ptr<CDBMemberMsg> m_msgTable;
};
