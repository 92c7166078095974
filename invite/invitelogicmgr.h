#pragma once

#include "plugin/singleton.h"
#include "inviteeitem.h"

#include <QList>
#include <QObject>
#include <QStringList>

class CInviteReadThread;
class CInviteWriteThread;

// The invitation statistics manager, as far as the server facade needs it so far: the
// invitation groups, the encouragement block list and the invitee items of rank answers.
class CInviteLogicMgr : public QObject, public CSingleton<CInviteLogicMgr>
{
    Q_OBJECT
    friend class CSingleton<CInviteLogicMgr>;

public:

    void Start();
    void Stop();
    // Drops what the pages show (invitee items, group and block lists) when work stops.
    void ClearModels();

    // Takes the groups and the block list from the configuration again.
    void Reload();
    void AddRooms(const QStringList& roomWxids);
    void RemoveRoom(const QString& roomWxid);
    QStringList RoomList() const { return m_rooms; }
    QStringList BlockList() const { return m_blocked; }
    bool IsInviteRoom(const QString& roomWxid) const;
    bool IsEncourageBlocked(const QString& wxid) const;

    void ClearItems();
    // All items of the group, or all items when roomWxid is empty.
    void RemoveItems(const QString& roomWxid);
    void AppendItems(const QList<CInviteeItem>& items);
    // The inviter's items in the group, or in all groups when roomWxid is empty.
    QList<CInviteeItem> Items(const QString& roomWxid, const QString& inviterWxid) const;

    // Sort mark of the rank table's header, per column: 0 the column does not sort, 1 it sorts
    // but is not the sort column, 2 it is sorted ascending, 3 descending.
    int SortState(int column) const;

    // History upload threads, created and connected on first call; owned by the manager.
    CInviteReadThread* ReadThread();
    CInviteWriteThread* WriteThread();

signals:
    void sgnInviteRoomInited();

private:
    explicit CInviteLogicMgr(QObject* parent = nullptr);
    ~CInviteLogicMgr() override;

    QStringList m_rooms;
    QStringList m_blocked;
    QList<CInviteeItem> m_items;

    // History upload threads.
    void StopHistoryThreads();
    CInviteReadThread* m_readThread = nullptr;
    CInviteWriteThread* m_writeThread = nullptr;
};
