#include "invitelogicmgr.h"

#include "config/plugincfgmgr.h"
#include "inviteresult.h"
#include "invitereadthread.h"
#include "invitewritethread.h"
#include "server/logicmgr.h"

#include <zuduvivo.h>

CInviteLogicMgr::CInviteLogicMgr(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<CInviteeItem>("CInviteeItem");
    qRegisterMetaType<QList<CInviteeItem>>("QList<CInviteeItem>");
    qRegisterMetaType<InviteResult>("InviteResult");
    qRegisterMetaType<QList<InviteResult>>("QList<InviteResult>");
}

CInviteLogicMgr::~CInviteLogicMgr()
{
    StopHistoryThreads();
}

int CInviteLogicMgr::SortState(int column) const
{
    Q_UNUSED(column)
    return 0;
}

void CInviteLogicMgr::Start()
{
}

void CInviteLogicMgr::Stop()
{
    StopHistoryThreads();
}

void CInviteLogicMgr::Reload()
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    m_blocked = cfg->BlockUserList();
    m_rooms = cfg->InviteRoomList();
    m_rooms.removeDuplicates();
    emit sgnInviteRoomInited();
}

void CInviteLogicMgr::AddRooms(const QStringList& roomWxids)
{
    ZUdUvivo* host = ZUdUvivo::Instance();
    for (const QString& room : roomWxids) {
        if (!room.isEmpty() && !m_rooms.contains(room) && host->IsVnRoom(room))
            m_rooms.append(room);
    }
}

void CInviteLogicMgr::RemoveRoom(const QString& roomWxid)
{
    if (ZUdUvivo::Instance()->IsVnRoom(roomWxid))
        m_rooms.removeAll(roomWxid);
}

bool CInviteLogicMgr::IsInviteRoom(const QString& roomWxid) const
{
    return CPluginCfgMgr::Instance()->InviteRoomList().contains(roomWxid, Qt::CaseInsensitive);
}

bool CInviteLogicMgr::IsEncourageBlocked(const QString& wxid) const
{
    return m_blocked.contains(wxid);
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
        if (item.strInviterWxid == inviterWxid && (roomWxid.isEmpty() || item.strRoomWxid == roomWxid))
            result.append(item);
    }
    return result;
}

void CInviteLogicMgr::ClearModels()
{
    m_items.clear();
    m_rooms.clear();
    m_blocked.clear();
}

// History upload threads --------------------------------------------------------------

CInviteReadThread* CInviteLogicMgr::ReadThread()
{
    if (m_readThread)
        return m_readThread;
    m_readThread = new CInviteReadThread(this);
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
    CInviteReadThread* reader = ReadThread();
    m_writeThread = new CInviteWriteThread(this);
    connect(m_writeThread, &CInviteWriteThread::sgnDbInviteRoomDeleted, reader, &CInviteReadThread::DelUploadingRoom);
    return m_writeThread;
}

void CInviteLogicMgr::StopHistoryThreads()
{
    if (m_readThread)
        m_readThread->Stop();
    if (m_writeThread)
        m_writeThread->Stop();
}
