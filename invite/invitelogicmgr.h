#pragma once

#include "base/singleton.h"
#include "inviteeitem.h"
#include "server/inviteresult.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

class CInviteMsgThread;
class CInviteQueryThread;
class CInviteReadThread;
class CInviteWriteThread;
class CInviteResultProxyModel;
class CInviteResultTableModel;
class CUserListModel;

// The invitation statistics behind the invitation pages: the invitation groups and the
// encouragement block list as list models, the rank table of the latest answer, the invitee
// items of the rank answers, and the threads that report invitations, post encouragements
// and answer the command. GUI thread, but for IsInviteRoom and IsEncourageBlocked.
class CInviteLogicMgr : public QObject, public CSingleton<CInviteLogicMgr>
{
    Q_OBJECT
    friend class CSingleton<CInviteLogicMgr>;

public:
    // Starts capture and command replies and listens for new groups.
    void Start();
    // Stops every thread and stops listening to the host.
    void Stop();
    // Drops what the pages show (invitee items, groups, block list, rank rows) when work stops.
    // The models stay, empty, so views that show them keep working after the next start.
    void ClearModels();

    // Takes the groups and the block list from the configuration again.
    void Reload();
    void AddRooms(const QStringList& roomWxids);
    void RemoveRoom(const QString& roomWxid);
    QStringList RoomList() const;
    QStringList BlockList() const;
    bool IsInviteRoom(const QString& roomWxid) const;
    bool IsEncourageBlocked(const QString& wxid) const;

    CUserListModel* RoomModel() const { return m_roomModel; }
    CUserListModel* BlockModel() const { return m_blockModel; }
    CInviteResultTableModel* ResultModel();
    CInviteResultProxyModel* ResultProxy();
    CInviteMsgThread* MsgThread();
    CInviteQueryThread* QueryThread();
    // History upload threads, created and connected on first call.
    CInviteReadThread* ReadThread();
    CInviteWriteThread* WriteThread();
    // Moves the older invitation file aside and starts uploading its history copy, once per
    // start of work.
    void StartHistoryUpload();

    // Sort mark of the rank table's header, per column: 0 the column does not sort, 1 it sorts
    // but is not the sort column, 2 it is sorted ascending, 3 descending.
    int SortState(int column) const;

    void ClearItems();
    // All items of the group, or all items when roomWxid is empty.
    void RemoveItems(const QString& roomWxid);
    void AppendItems(const QList<CInviteeItem>& items);
    // The inviter's items in the group, or in all groups when roomWxid is empty.
    QList<CInviteeItem> Items(const QString& roomWxid, const QString& inviterWxid) const;

signals:
    void sgnInviteRoomInited();

public slots:
    void OnNewRoom(QString strNewRoomWxid);

private:
    explicit CInviteLogicMgr(QObject* parent = nullptr);
    ~CInviteLogicMgr() override;
    void StopHistoryThreads();
    void ConnectFacade();
    // A group's invitation history leaves the local file only when its sums, pairs and
    // details were all accepted: bits of the accepted kinds of the latest round per group.
    void OnHistoryBatchAccepted(int batch, const QString& roomWxid);
    QHash<QString, int> m_historyAccepted;

    QList<CInviteeItem> m_items;
    CUserListModel* m_roomModel = nullptr;
    CUserListModel* m_blockModel = nullptr;
    CInviteResultTableModel* m_resultModel = nullptr;
    CInviteResultProxyModel* m_resultProxy = nullptr;
    CInviteMsgThread* m_msgThread = nullptr;
    CInviteQueryThread* m_queryThread = nullptr;
    CInviteReadThread* m_readThread = nullptr;
    CInviteWriteThread* m_writeThread = nullptr;
};
