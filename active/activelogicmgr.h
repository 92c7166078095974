#pragma once

#include "base/singleton.h"
#include "server/activedailysum.h"
#include "server/activemembersum.h"
#include "server/activeroomsum.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <qvnrecvmsg.h>
#include <qvnroommeminfo.h>

class CActiveDataThread;
class CActiveReadThread;
class CActiveWriteThread;
class CActiveDailyProxyModel;
class CActiveDailyTableModel;
class CActiveMemberProxyModel;
class CActiveMemberTableModel;
class CActiveRoomProxyModel;
class CActiveRoomTableModel;
class QTimer;

// The activity statistics behind the activity pages. Capture: host events of monitored
// groups become reports to the server (message counts through the data thread, joins,
// leaves, member counts). Queries: the group, daily and member summaries of the date range,
// held in three table models with their proxies. GUI thread.
class CActiveLogicMgr : public QObject, public CSingleton<CActiveLogicMgr>
{
    Q_OBJECT
    friend class CSingleton<CActiveLogicMgr>;

public:
    using SortKey = QPair<int, Qt::SortOrder>;

    void StartWork();
    void StopWork();

    // Models for the pages, created on first use.
    CActiveRoomTableModel* RoomTableModel();
    CActiveRoomProxyModel* RoomProxyModel();
    CActiveDailyTableModel* DailyTableModel();
    CActiveDailyProxyModel* DailyProxyModel();
    CActiveMemberTableModel* MemberTableModel();
    CActiveMemberProxyModel* MemberProxyModel();
    CActiveDataThread* GetDataThread();
    // History upload threads, created and connected on first call; owned by the manager.
    CActiveReadThread* GetReadThread();
    CActiveWriteThread* GetWriteThread();
    // Moves the older activity file aside and starts uploading its history copy, once per
    // start of work.
    void StartHistoryUpload();

    // Sort marks of the header views, per column: 0 the column does not sort, 1 it sorts but
    // is not the sort column, 2 it is sorted ascending, 3 descending.
    int RoomSortState(int column) const;
    int DailySortState(int column) const;
    int MemberSortState(int column) const;
    void SetDailySortKeys(const QList<SortKey>& keys);

    // Date range of the summaries; all-time mode ignores it.
    QDate DateBegin() const { return m_dateBegin; }
    QDate DateEnd() const { return m_dateEnd; }
    void SetDateEnd(const QDate& date) { m_dateEnd = date; }
    bool IsAllDate() const { return m_allDate; }
    void SetAllDate(bool allDate);

    // Queries: each clears the model its answer fills.
    void QueryRoomSumAll();
    void QueryRoomSum(const QDate& begin, const QDate& end);
    void QueryMemberSumAll();
    void QueryMemberSum(const QDate& begin, const QDate& end);
    void QueryDaily(const QDate& begin, const QDate& end, int sortMode, const QString& search, int page,
                    int pageSize);
    int DailyPage() const { return m_dailyPage; }
    int DailyPageCount() const { return m_dailyPageCount; }

    // The configuration was synchronised with the server: show all time, ask again.
    void OnConfigReady();
    // Groups the server accepted: a fresh row for each one not shown yet.
    void AddRooms(const QStringList& roomWxids);
    // A group the server removed.
    void RemoveRoom(const QString& roomWxid);

    QList<CActiveRoomSum> RoomRows() const;
    int RoomCount() const;

signals:
    void sgnDateChanged(QDate dateBegin, QDate dateEnd);
    // The shared range (or "all time") changed, whichever page changed it: every date button
    // showing it follows.
    void sgnRangeChanged();
    void sgnRoomCountChanged(int iRoomCount);

public slots:
    void OnRecvMsg(QVnRecvMsg msg);
    void OnRoomMemdetailIncrease(QString room_id, QList<QVnRoomMemInfo> members);
    void OnMemberCountDecreased(QString room_id, QSet<QString> member_wxids);
    void OnNewRoom(QString strNewRoomWxid);
    void OnTimeoutCheckWorkDate();
    void OnTimeoutDateChange();

public:
    // The day check with a chosen today (the timer passes the real one).
    void CheckDate(const QDate& today);

private:
    explicit CActiveLogicMgr(QObject* parent = nullptr);
    ~CActiveLogicMgr() override;

    // Keeps the shared range and tells the pages when it changed.
    void StoreRange(const QDate& begin, const QDate& end);

    void ConnectHost();
    void ConnectFacade();
    // The server accepted a history batch: its rows leave the history copy.
    void OnHistoryBatchAccepted(int batch, const QString& roomWxid, const QString& memberWxid);
    void ReportAllMemberCounts();
    int SortStateOf(int column, bool sortable, int sortColumn, Qt::SortOrder order) const;
    void StopHistoryThreads();

    CActiveRoomTableModel* m_roomModel = nullptr;
    CActiveRoomProxyModel* m_roomProxy = nullptr;
    CActiveDailyTableModel* m_dailyModel = nullptr;
    CActiveDailyProxyModel* m_dailyProxy = nullptr;
    CActiveMemberTableModel* m_memberModel = nullptr;
    CActiveMemberProxyModel* m_memberProxy = nullptr;
    CActiveDataThread* m_dataThread = nullptr;
    CActiveReadThread* m_readThread = nullptr;
    CActiveWriteThread* m_writeThread = nullptr;
    bool m_allDate = true;
    QDate m_dateBegin = QDate::currentDate();
    QDate m_dateEnd = QDate::currentDate();
    QTimer* m_memberCountTimer = nullptr;
    QTimer* m_dateTimer = nullptr;
    QDate m_workDate = QDate::currentDate();
    QList<SortKey> m_dailySortKeys;
    // Column -1: no sort chosen yet.
    SortKey m_dailySortState{-1, Qt::AscendingOrder};
    int m_dailyPage = 0;
    int m_dailyPageCount = 0;
};
