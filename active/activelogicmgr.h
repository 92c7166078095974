#pragma once

#include "plugin/singleton.h"
#include "activeroomsum.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QStringList>

class CActiveReadThread;
class CActiveWriteThread;

// The activity statistics manager, as far as the server facade needs it so far: the
// group rows and the calls made when the configuration is ready or groups change.
class CActiveLogicMgr : public QObject, public CSingleton<CActiveLogicMgr>
{
    Q_OBJECT
    friend class CSingleton<CActiveLogicMgr>;

public:

    void StartWork();
    void StopWork();

    // The configuration was synchronised with the server: show all time, ask again.
    void OnConfigReady();
    void QueryRoomSumAll();
    // Groups the server accepted: a fresh row for each one not shown yet.
    void AddRooms(const QStringList& roomWxids);
    // A group the server removed.
    void RemoveRoom(const QString& roomWxid);

    QList<CActiveRoomSum> RoomRows() const { return m_roomRows; }
    int RoomCount() const { return m_roomRows.size(); }
    bool IsAllDate() const { return m_allDate; }
    void SetAllDate(bool allDate) { m_allDate = allDate; }
    QDate DateBegin() const { return m_dateBegin; }
    QDate DateEnd() const { return m_dateEnd; }

    // Sort marks of the header views, per column: 0 the column does not sort, 1 it sorts but
    // is not the sort column, 2 it is sorted ascending, 3 descending.
    int RoomSortState(int column) const;
    int DailySortState(int column) const;
    int MemberSortState(int column) const;

    // History upload threads, created and connected on first call; owned by the manager.
    CActiveReadThread* GetReadThread();
    CActiveWriteThread* GetWriteThread();

signals:
    void sgnRoomCountChanged(int iRoomCount);

private:
    explicit CActiveLogicMgr(QObject* parent = nullptr);
    ~CActiveLogicMgr() override;

    QList<CActiveRoomSum> m_roomRows;
    bool m_allDate = false;
    QDate m_dateBegin = QDate::currentDate();
    QDate m_dateEnd = QDate::currentDate();

    // History upload threads.
    void StopHistoryThreads();
    CActiveReadThread* m_readThread = nullptr;
    CActiveWriteThread* m_writeThread = nullptr;
};
