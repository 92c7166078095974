#pragma once

#include "db/dbworkerthread.h"
#include "server/localenterroom.h"
#include "server/localleaveroom.h"
#include "server/localmemberdailylist.h"
#include "server/localroomdaily.h"

#include <QMutex>
#include <QSet>
#include <QStringList>

#include <memory>

class CDBConnection;
class CDBJoinRoom;
class CDBLeaveRoom;
class CDBMemberCount;
class CDBMemberInfo;
class CDBMemberMsg;

// Reads the activity history copy and hands one upload batch per tick to the facade: all
// group days first, then member days, joins, leaves. A batch stays "in flight" until the
// deleter confirms its rows are gone, and holds its kind (and the kinds after it) meanwhile,
// so rows the server accepted are never read again in this run. Group days come first
// because they count the join, leave and message rows the later kinds delete; a group's
// member count rows mark its days unsent (CDBMemberCount::AddUncountedRooms). Joins and
// leaves go in file order, a body-limited batch at a time, and only the sent rows are deleted;
// join and leave rows that can never be sent are logged and removed by the reader itself.
class CActiveReadThread : public CDbWorkerThread
{
    Q_OBJECT

public:
    explicit CActiveReadThread(QObject* parent = nullptr);
    ~CActiveReadThread() override;


    // First tick of a run announces the groups; every tick then does one step.
    void Tick(const QDateTime& now) override;

    bool IsRoomDailyInFlight(const QString& room) const;

signals:
    void sgnActiveRoomsAdding(QStringList listRooms);
    void sgnRoomDailysUploading(QString strRoomWxid, QList<CLocalRoomDaily> listDatas);
    void sgnMemberDailysUploading(QString strRoomWxid, QString strMemberWxid, CLocalMemberDailyList listDatas);
    void sgnLeaveUploading(QString strRoomWxid, QList<CLocalLeaveRoom> listDatas);
    void sgnEnterUploading(QString strRoomWxid, QList<CLocalEnterRoom> listDatas);

public slots:
    void DelUploadingDailyRoom(QString strRoomWxid);
    void DelUploadingDailyMember(QString strRoomWxid, QString strMemberWxid);
    void DelUploadingLeaveRoom(QString strRoomWxid);
    void DelUploadingEnterRoom(QString strRoomWxid);

protected:
    QString DefaultDbPath() const override;
    void OpenTables(CDBConnection* connection) override;
    void CloseTables() override;

private:
    bool AnnounceRooms();
    bool StepRoomDaily();
    bool StepMemberDaily();
    bool StepEnter();
    bool StepLeave();
    // One batch of the first group's joins or leaves, in file order within the body limit.
    template <typename Table, typename Emit>
    bool StepRows(Table& table, QSet<QString>& inFlight, const QString& kind, Emit emitBatch);
    // Once per run: rows naming no group (or no member) are never uploaded.
    void LogRowsWithoutIds() const;
    // Adds key to the set unless it is there; false when it already was.
    bool Claim(QSet<QString>& set, const QString& key);

    std::unique_ptr<CDBJoinRoom> m_joinTable;
    std::unique_ptr<CDBLeaveRoom> m_leaveTable;
    std::unique_ptr<CDBMemberCount> m_countTable;
    std::unique_ptr<CDBMemberInfo> m_infoTable;
    std::unique_ptr<CDBMemberMsg> m_msgTable;
    bool m_announced = false;

    // The confirmations arrive on the GUI thread while Tick reads on the worker.
    mutable QMutex m_lock;
    QSet<QString> m_roomDailyInFlight;
    QSet<QString> m_memberDailyInFlight;
    QSet<QString> m_leaveInFlight;
    QSet<QString> m_enterInFlight;
};
