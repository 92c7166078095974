#include "activelogicmgr.h"

#include "activedailysum.h"
#include "activeleavememberinfo.h"
#include "activemembersum.h"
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

CActiveLogicMgr::~CActiveLogicMgr() = default;

void CActiveLogicMgr::StartWork()
{
}

void CActiveLogicMgr::StopWork()
{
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
