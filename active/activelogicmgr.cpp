#include "activelogicmgr.h"

#include "activedailysum.h"
#include "activeleavememberinfo.h"
#include "activemembersum.h"
#include "activereadthread.h"
#include "activewritethread.h"
#include "server/logicmgr.h"

#include <QMap>
#include <QSet>
#include <zuduvivo.h>

CActiveLogicMgr::CActiveLogicMgr(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<CActiveRoomSum>("CActiveRoomSum");
    qRegisterMetaType<QList<CActiveRoomSum>>("QList<CActiveRoomSum>");
    qRegisterMetaType<QMap<QString, CActiveRoomSum>>("QMap<QString, CActiveRoomSum>");
    qRegisterMetaType<CActiveMemberSum>("CActiveMemberSum");
    qRegisterMetaType<QList<CActiveMemberSum>>("QList<CActiveMemberSum>");
    qRegisterMetaType<QMap<QString, CActiveMemberSum>>("QMap<QString, CActiveMemberSum>");
    qRegisterMetaType<CActiveDailySum>("CActiveDailySum");
    qRegisterMetaType<QList<CActiveDailySum>>("QList<CActiveDailySum>");
    qRegisterMetaType<QMap<QString, CActiveDailySum>>("QMap<QString, CActiveDailySum>");
    qRegisterMetaType<CActiveLeaveMemberInfo>("CActiveLeaveMemberInfo");
    qRegisterMetaType<QList<CActiveLeaveMemberInfo>>("QList<CActiveLeaveMemberInfo>");
}

CActiveLogicMgr::~CActiveLogicMgr()
{
    StopHistoryThreads();
}

void CActiveLogicMgr::StartWork()
{
}

void CActiveLogicMgr::StopWork()
{
    StopHistoryThreads();
}

int CActiveLogicMgr::RoomSortState(int column) const
{
    Q_UNUSED(column)
    return 0;
}

int CActiveLogicMgr::DailySortState(int column) const
{
    Q_UNUSED(column)
    return 0;
}

int CActiveLogicMgr::MemberSortState(int column) const
{
    Q_UNUSED(column)
    return 0;
}

void CActiveLogicMgr::OnConfigReady()
{
    m_allDate = true;
    QueryRoomSumAll();
}

void CActiveLogicMgr::QueryRoomSumAll()
{
    m_roomRows.clear();
    CLogicMgr::Instance()->GetKboActiveRoomSumDatas(1, m_dateBegin, m_dateBegin, QString());
}

void CActiveLogicMgr::AddRooms(const QStringList& roomWxids)
{
    QSet<QString> shown;
    for (const CActiveRoomSum& row : qAsConst(m_roomRows))
        shown.insert(row.strRoomWxid);
    for (const QString& room : roomWxids) {
        if (room.isEmpty() || shown.contains(room))
            continue;
        CActiveRoomSum row;
        row.InitFromRoom(room);
        m_roomRows.append(row);
        shown.insert(room);
    }
    emit sgnRoomCountChanged(m_roomRows.size());
}

void CActiveLogicMgr::RemoveRoom(const QString& roomWxid)
{
    if (roomWxid.isEmpty() || !ZUdUvivo::Instance()->IsVnRoom(roomWxid))
        return;
    for (int i = m_roomRows.size() - 1; i >= 0; --i) {
        if (m_roomRows.at(i).strRoomWxid == roomWxid)
            m_roomRows.removeAt(i);
    }
    emit sgnRoomCountChanged(m_roomRows.size());
}

// History upload threads --------------------------------------------------------------

CActiveReadThread* CActiveLogicMgr::GetReadThread()
{
    if (m_readThread)
        return m_readThread;
    m_readThread = new CActiveReadThread(this);
    CLogicMgr* facade = CLogicMgr::Instance();
    connect(m_readThread, &CActiveReadThread::sgnActiveRoomsAdding, facade, &CLogicMgr::OnActiveRoomsAdding);
    connect(m_readThread, &CActiveReadThread::sgnRoomDailysUploading, facade, &CLogicMgr::OnRoomDailysUploading);
    connect(m_readThread, &CActiveReadThread::sgnMemberDailysUploading, facade, &CLogicMgr::OnMemberDailysUploading);
    connect(m_readThread, &CActiveReadThread::sgnLeaveUploading, facade, &CLogicMgr::OnLeaveUploading);
    connect(m_readThread, &CActiveReadThread::sgnEnterUploading, facade, &CLogicMgr::OnEnterUploading);
    return m_readThread;
}

CActiveWriteThread* CActiveLogicMgr::GetWriteThread()
{
    if (m_writeThread)
        return m_writeThread;
    CActiveReadThread* reader = GetReadThread();
    m_writeThread = new CActiveWriteThread(this);
    connect(m_writeThread, &CActiveWriteThread::sgnHisRoomDailyDataDeleted, reader,
            &CActiveReadThread::DelUploadingDailyRoom);
    connect(m_writeThread, &CActiveWriteThread::sgnHisMemberDailyDataDeleted, reader,
            &CActiveReadThread::DelUploadingDailyMember);
    connect(m_writeThread, &CActiveWriteThread::sgnHisLeaveRoomDataDeleted, reader,
            &CActiveReadThread::DelUploadingLeaveRoom);
    connect(m_writeThread, &CActiveWriteThread::sgnHisEnterRoomDataDeleted, reader,
            &CActiveReadThread::DelUploadingEnterRoom);
    return m_writeThread;
}

void CActiveLogicMgr::StopHistoryThreads()
{
    if (m_readThread)
        m_readThread->Stop();
    if (m_writeThread)
        m_writeThread->Stop();
}
