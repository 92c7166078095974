/*
 * Holds the invitation pages' state on the GUI thread and wires it to the facade. Configuration
 * reloads fill the group and block-list models, group changes and clears prune the message
 * thread's queue, and rank answers replace a group's invitee items. Threads and result models are
 * created on first access. Start connects new-group notices and starts the capture and query
 * threads, and Stop halts all of them, the history threads included. History upload runs a reader
 * and a writer over the local invitation file, and each group's round is tracked as a bit mask in
 * m_historyAccepted; the writer deletes the group only once all three batch kinds are accepted.
 */
#include "invitelogicmgr.h"

#include "config/plugincfgmgr.h"
#include "db/datamgr.h"
#include "inviteenterinfo.h"
#include "invitemsgthread.h"
#include "invitequerythread.h"
#include "invitereadthread.h"
#include "inviteresultproxymodel.h"
#include "inviteresulttablemodel.h"
#include "invitewritethread.h"
#include "server/logicmgr.h"

#include <userlistmodel.h>
#include <zuduvivo.h>

namespace {
// Kinds of one group's invitation history round.
constexpr int kSumAccepted = 1;
constexpr int kRelationAccepted = 2;
constexpr int kDetailAccepted = 4;
// These are bit flags, so the three acceptances can arrive in any order; a mask equal to 7 means
// sums, pairs and details have all been accepted.
constexpr int kAllAccepted = kSumAccepted | kRelationAccepted | kDetailAccepted;
} // namespace

CInviteLogicMgr::CInviteLogicMgr(QObject* parent)
    : QObject(parent), m_roomModel(new CUserListModel(this)), m_blockModel(new CUserListModel(this))
{
    // These types are registered so they can travel through queued signals between the worker
    // threads and the GUI thread.
    qRegisterMetaType<CInviteeItem>("CInviteeItem");
    qRegisterMetaType<QList<CInviteeItem>>("QList<CInviteeItem>");
    qRegisterMetaType<InviteResult>("InviteResult");
    qRegisterMetaType<QList<InviteResult>>("QList<InviteResult>");
    qRegisterMetaType<CInviteEnterInfo>("CInviteEnterInfo");
    ConnectFacade();
}

void CInviteLogicMgr::ConnectFacade()
{
    CLogicMgr* facade = CLogicMgr::Instance();
    // Direct connections: the facade's next step finds this manager's part done.
    connect(facade, &CLogicMgr::sgnPluginCfgReady, this, &CInviteLogicMgr::Reload, Qt::DirectConnection);
    // A change arrives as an added list and a removed list; additions are applied before removals.
    connect(
        facade, &CLogicMgr::sgnInviteRoomsChanged, this,
        [this](QStringList added, QStringList removed) {
            AddRooms(added);
            for (const QString& room : qAsConst(removed))
                RemoveRoom(room);
        },
        Qt::DirectConnection);
    // Invitations captured before a clear must not bring the cleared figures back.
    connect(
        facade, &CLogicMgr::sgnKboInviteDataCleared, this,
        [this](QString room) {
            // An empty room is skipped here because DropRoom reads empty as every group; the clear
            // of the whole list is handled by the next connection.
            if (m_msgThread && !room.isEmpty())
                m_msgThread->DropRoom(room);
        },
        Qt::DirectConnection);
    connect(
        facade, &CLogicMgr::sgnKboInviteRoomListCleared, this,
        [this]() {
            // An empty name makes DropRoom purge the queued invitations and encouragements of
            // every group.
            if (m_msgThread)
                m_msgThread->DropRoom(QString());
        },
        Qt::DirectConnection);
    // A rank answer's invitees replace the group's items before the answer is announced.
    connect(
        facade, &CLogicMgr::sgnKboInviteRankAnswered, this,
        [this](QString room, QJsonArray data) {
            // Removing first keeps the group's items from doubling when a rank is answered again;
            // an empty room name would clear every item.
            RemoveItems(room);
            AppendItems(CInviteeItem::ListFromAnswer(data));
        },
        Qt::DirectConnection);
    connect(
        facade, &CLogicMgr::sgnHistoryUploadStarting, this,
        [this](int kind) {
            // Other history kinds are ignored here.
            if (kind == ServerConstants::kHistoryInvite)
                StartHistoryUpload();
        },
        Qt::DirectConnection);
    // The third argument is not used.
    connect(
        facade, &CLogicMgr::sgnHistoryBatchAccepted, this,
        [this](int batch, QString room, QString) { OnHistoryBatchAccepted(batch, room); }, Qt::DirectConnection);

    // Answers asked for by the pages replace the rank table.
    connect(facade, &CLogicMgr::sgnKboInviteResultQueryed, this,
            [this](QString, QString, bool bIsFromUI, QList<InviteResult> results) {
                // Answers to encouragement queries (bIsFromUI false) leave the table alone; the
                // message thread handles those.
                if (bIsFromUI)
                    ResultModel()->SetRows(results);
            });
    // A refused upload has put the previous settings back; the block list shown and used for
    // the encouragements follows them.
    connect(CLogicMgr::Instance(), &CLogicMgr::sgnSetPluginCfgFailed, this,
            [this]() { m_blockModel->SetUsers(CPluginCfgMgr::Instance()->BlockUserList()); });
}

CInviteLogicMgr::~CInviteLogicMgr()
{
    Stop();
}

void CInviteLogicMgr::Start()
{
    // UniqueConnection keeps repeated Start calls from delivering each new group twice.
    connect(ZUdUvivo::Instance(), &ZUdUvivoPrivate::sgnNewRoom, this, &CInviteLogicMgr::OnNewRoom,
            Qt::UniqueConnection);
    MsgThread()->Start();
    QueryThread()->Start();
}

void CInviteLogicMgr::Stop()
{
    // This drops every host connection to this manager, the new-group one made in Start included.
    ZUdUvivo::Instance()->disconnect(this);
    if (m_msgThread)
        m_msgThread->Stop();
    if (m_queryThread)
        m_queryThread->Stop();
    StopHistoryThreads();
}

CInviteReadThread* CInviteLogicMgr::ReadThread()
{
    // The thread is built once, so its signals are never connected twice.
    if (m_readThread)
        return m_readThread;
    m_readThread = new CInviteReadThread(this);
    // Sums open a group's round, before their upload goes out; the group is deleted once
    // all three kinds are accepted.
    connect(m_readThread, &CInviteReadThread::sgnInviteSumUploading, this,
            [this](QString room) { m_historyAccepted.insert(room, 0); });
    // The facade carries out the upload of each kind as the reader announces it.
    CLogicMgr* facade = CLogicMgr::Instance();
    connect(m_readThread, &CInviteReadThread::sgnInviteRelationUploading, facade, &CLogicMgr::OnInviteRelationUploading);
    connect(m_readThread, &CInviteReadThread::sgnInviteDetailUploading, facade, &CLogicMgr::OnInviteDetailUploading);
    connect(m_readThread, &CInviteReadThread::sgnInviteSumUploading, facade, &CLogicMgr::OnInviteSumUploading);
    return m_readThread;
}

CInviteWriteThread* CInviteLogicMgr::WriteThread()
{
    if (m_writeThread)
        return m_writeThread;
    // The reader is built first so that the writer's room-deleted signal can reach
    // DelUploadingRoom.
    CInviteReadThread* reader = ReadThread();
    m_writeThread = new CInviteWriteThread(this);
    connect(m_writeThread, &CInviteWriteThread::sgnDbInviteRoomDeleted, reader, &CInviteReadThread::DelUploadingRoom);
    return m_writeThread;
}

void CInviteLogicMgr::StartHistoryUpload()
{
    CDataMgr* data = CDataMgr::Instance();
    // An older invitation file is first moved to the local path; without a local file there is
    // nothing to upload.
    if (data->IsInviteDbExist())
        data->MoveInviteDbToLocal();
    if (!data->IsInviteLocalDbExist())
        return;
    CInviteReadThread* reader = ReadThread();
    CInviteWriteThread* writer = WriteThread();
    // A round already running is left alone rather than restarted, so its masks survive.
    if (reader->isRunning() || writer->isRunning())
        return;
    // Masks of an earlier round are cleared so that stale bits cannot complete a new round.
    m_historyAccepted.clear();
    reader->SetDbPath(data->InviteLocalDbPath(), QString());
    writer->SetDbPath(data->InviteLocalDbPath(), QString());
    reader->Start();
    writer->Start();
}

void CInviteLogicMgr::OnHistoryBatchAccepted(int batch, const QString& roomWxid)
{
    // For example, an accepted sum sets 1, a later detail makes 5, and a relation then gives 7,
    // which queues the group for deletion.
    int kind = 0;
    switch (batch) {
    case ServerConstants::kBatchInviteSum:
        kind = kSumAccepted;
        break;
    case ServerConstants::kBatchInviteRelation:
        kind = kRelationAccepted;
        break;
    case ServerConstants::kBatchInviteDetail:
        kind = kDetailAccepted;
        break;
    default:
        return;
    }
    auto it = m_historyAccepted.find(roomWxid);
    // Acceptances for a group whose sums opened no round are ignored.
    if (it == m_historyAccepted.end())
        return;
    it.value() |= kind;
    if (it.value() != kAllAccepted)
        return;
    // The entry is erased before the task is added, so a repeated acceptance finds nothing and
    // cannot queue a second deletion.
    m_historyAccepted.erase(it);
    WriteThread()->AddDeleteRoomTask(roomWxid);
}

void CInviteLogicMgr::StopHistoryThreads()
{
    if (m_readThread)
        m_readThread->Stop();
    if (m_writeThread)
        m_writeThread->Stop();
}

void CInviteLogicMgr::ClearModels()
{
    m_items.clear();
    m_roomModel->Clear();
    m_blockModel->Clear();
    if (m_resultModel)
        m_resultModel->Clear();
    // Invalidating the proxy makes its sort and filter mapping follow the emptied source.
    if (m_resultProxy)
        m_resultProxy->invalidate();
}

CInviteMsgThread* CInviteLogicMgr::MsgThread()
{
    if (!m_msgThread)
        m_msgThread = new CInviteMsgThread(this);
    return m_msgThread;
}

CInviteQueryThread* CInviteLogicMgr::QueryThread()
{
    if (!m_queryThread)
        m_queryThread = new CInviteQueryThread(this);
    return m_queryThread;
}

CInviteResultTableModel* CInviteLogicMgr::ResultModel()
{
    if (!m_resultModel)
        m_resultModel = new CInviteResultTableModel(this);
    return m_resultModel;
}

CInviteResultProxyModel* CInviteLogicMgr::ResultProxy()
{
    if (!m_resultProxy) {
        m_resultProxy = new CInviteResultProxyModel(this);
        // The proxy always sits on the result model and creates that model if needed.
        m_resultProxy->setSourceModel(ResultModel());
    }
    return m_resultProxy;
}

int CInviteLogicMgr::SortState(int column) const
{
    // For example, a sortable column 2 gives 3 while the proxy sorts column 2 descending; before
    // any proxy exists, a sortable column gives 1.
    if (!m_resultModel || !m_resultModel->IsSortable(column))
        return 0;
    if (!m_resultProxy || m_resultProxy->sortColumn() != column)
        return 1;
    return m_resultProxy->sortOrder() == Qt::AscendingOrder ? 2 : 3;
}

void CInviteLogicMgr::Reload()
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    // sgnInviteRoomInited is emitted only after both models hold the configured lists.
    m_blockModel->SetUsers(cfg->BlockUserList());
    m_roomModel->SetUsers(cfg->InviteRoomList());
    emit sgnInviteRoomInited();
}

void CInviteLogicMgr::AddRooms(const QStringList& roomWxids)
{
    ZUdUvivo* host = ZUdUvivo::Instance();
    for (const QString& room : roomWxids) {
        // Ids for which IsVnRoom is false are skipped silently.
        if (host->IsVnRoom(room))
            m_roomModel->AddUser(room);
    }
}

void CInviteLogicMgr::RemoveRoom(const QString& roomWxid)
{
    // For such ids, the queued data is not dropped either.
    if (!ZUdUvivo::Instance()->IsVnRoom(roomWxid))
        return;
    m_roomModel->RemoveUser(roomWxid);
    // Invitations captured before the cancel must not bring the group's figures back.
    if (m_msgThread)
        m_msgThread->DropRoom(roomWxid);
}

QStringList CInviteLogicMgr::RoomList() const
{
    return m_roomModel->Users();
}

QStringList CInviteLogicMgr::BlockList() const
{
    return m_blockModel->Users();
}

bool CInviteLogicMgr::IsInviteRoom(const QString& roomWxid) const
{
    // This checks the configured list rather than the room model, ignoring case, whereas the
    // message thread's group check is case-sensitive.
    return CPluginCfgMgr::Instance()->InviteRoomList().contains(roomWxid, Qt::CaseInsensitive);
}

bool CInviteLogicMgr::IsEncourageBlocked(const QString& wxid) const
{
    return m_blockModel->Contains(wxid);
}

void CInviteLogicMgr::OnNewRoom(QString strNewRoomWxid)
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    // Empty ids are ignored, and nothing is added unless joining new groups is switched on.
    if (strNewRoomWxid.isEmpty() || !cfg->IsJoinNewRoom())
        return;
    CLogicMgr* facade = CLogicMgr::Instance();
    // Additions still unanswered count: a burst of new groups must not pass the limit.
    if (facade->InviteRoomCountWithAdding() < facade->GetInviteRoomLimit())
        facade->AddKboInviteRoomList({strNewRoomWxid}, false);
}

void CInviteLogicMgr::ClearItems()
{
    m_items.clear();
}

void CInviteLogicMgr::RemoveItems(const QString& roomWxid)
{
    if (roomWxid.isEmpty()) {
        m_items.clear();
        return;
    }
    // The walk goes backward so that removeAt does not shift the items still to be checked.
    for (int i = m_items.size() - 1; i >= 0; --i) {
        if (m_items.at(i).strRoomWxid == roomWxid)
            m_items.removeAt(i);
    }
}

void CInviteLogicMgr::AppendItems(const QList<CInviteeItem>& items)
{
    m_items.append(items);
}

QList<CInviteeItem> CInviteLogicMgr::Items(const QString& roomWxid, const QString& inviterWxid) const
{
    QList<CInviteeItem> result;
    for (const CInviteeItem& item : m_items) {
        // The inviter must match exactly, and an empty room matches every group; for example,
        // items (A, x), (B, x) and (A, y) asked with inviter x and no room give the first two.
        if (item.strInviterWxid == inviterWxid && (roomWxid.isEmpty() || item.strRoomWxid == roomWxid))
            result.append(item);
    }
    return result;
}
