#include "statistichttpmgr.h"

#include <pluginid.h>

namespace {
CStatisticHttpMgr* g_instance = nullptr;

// The configuration tasks are stored under this plugin's name.
template <typename Task>
Task* ConfigTask()
{
    auto* task = new Task(nullptr);
    task->SetPluginId(CPluginId::ZIRiviRevorurur());
    return task;
}
} // namespace

CStatisticHttpMgr* CStatisticHttpMgr::Instance()
{
    if (!g_instance)
        g_instance = new CStatisticHttpMgr(nullptr);
    return g_instance;
}

CStatisticHttpMgr::CStatisticHttpMgr(QObject* parent) : CHttpMgr(parent)
{
}

void CStatisticHttpMgr::GetActiveRoomList(const QString& wxid, CGetActiveRoomList::Callback callback)
{
    if (wxid.isEmpty())
        return;
    auto* task = new CGetActiveRoomList(nullptr);
    task->strWxid = wxid;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::GetActiveSumData(const QString& wxid, int rangeType, const QDate& start, const QDate& end,
                                         const QString& order, CGetActiveSumData::Callback callback)
{
    if (wxid.isEmpty())
        return;
    auto* task = new CGetActiveSumData(nullptr);
    task->strWxid = wxid;
    task->iRangeType = rangeType;
    task->dateStart = start;
    task->dateEnd = end;
    task->strOrder = order;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::GetActiveDailyData(const QString& wxid, const QDate& start, const QDate& end, int sortMode,
                                           const QString& groupName, int page, int pageSize,
                                           CGetActiveDailyData::Callback callback)
{
    if (wxid.isEmpty())
        return;
    auto* task = new CGetActiveDailyData(nullptr);
    task->strWxid = wxid;
    task->dateStart = start;
    task->dateEnd = end;
    task->iSortMode = sortMode;
    task->strGroupName = groupName;
    task->iPage = page;
    task->iPageSize = pageSize;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::GetActiveMemberData(const QString& wxid, const QString& room, int rangeType,
                                            const QDate& start, const QDate& end, const QString& order,
                                            CGetActiveMemberData::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    auto* task = new CGetActiveMemberData(nullptr);
    task->strWxid = wxid;
    task->strRoomWxid = room;
    task->iRangeType = rangeType;
    task->dateStart = start;
    task->dateEnd = end;
    task->strOrder = order;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::GetActiveEnterInfo(const QString& wxid, const QString& room, int rangeType,
                                           const QDate& start, const QDate& end, CGetActiveEnterInfo::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    auto* task = new CGetActiveEnterInfo(nullptr);
    task->strWxid = wxid;
    task->strRoomWxid = room;
    task->iRangeType = rangeType;
    task->dateStart = start;
    task->dateEnd = end;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::GetActiveLeaveInfo(const QString& wxid, const QString& room, int rangeType,
                                           const QDate& start, const QDate& end, CGetActiveLeaveInfo::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    auto* task = new CGetActiveLeaveInfo(nullptr);
    task->strWxid = wxid;
    task->strRoomWxid = room;
    task->iRangeType = rangeType;
    task->dateStart = start;
    task->dateEnd = end;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::AddActiveRoomList(const QString& wxid, const QStringList& rooms,
                                          CAddActiveRoomList::Callback callback)
{
    if (wxid.isEmpty() || rooms.isEmpty())
        return;
    auto* task = new CAddActiveRoomList(nullptr);
    task->strWxid = wxid;
    task->listRoomWxid = rooms;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::DeleteActiveRoom(const QString& wxid, const QString& room, CDeleteActiveRoom::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    auto* task = new CDeleteActiveRoom(nullptr);
    task->strWxid = wxid;
    task->strRoomWxid = room;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::SetActiveMemberCount(const QString& wxid, const QStringList& rooms,
                                             CSetActiveMemberCount::Callback callback)
{
    if (wxid.isEmpty() || rooms.isEmpty())
        return;
    auto* task = new CSetActiveMemberCount(nullptr);
    task->strWxid = wxid;
    task->listRoomWxid = rooms;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::SetActiveEnterRoom(const QString& wxid, const QString& room, const QString& inviter,
                                           const QString& member, CSetActiveEnterRoom::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty() || inviter.isEmpty() || member.isEmpty())
        return;
    auto* task = new CSetActiveEnterRoom(nullptr);
    task->strWxid = wxid;
    task->strRoomWxid = room;
    task->strInviterWxid = inviter;
    task->strMemberWxid = member;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::SetActiveLeaveRoom(const QString& wxid, const QString& room, const QString& member,
                                           const QString& memberName, CSetActiveLeaveRoom::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty() || member.isEmpty())
        return;
    auto* task = new CSetActiveLeaveRoom(nullptr);
    task->strWxid = wxid;
    task->strRoomWxid = room;
    task->strMemberWxid = member;
    task->strMemberName = memberName;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::SetActiveMsgInfo(const QString& wxid, const QDate& date,
                                         const QList<CLocalMemberMsgInfo>& datas, CSetActiveMsgInfo::Callback callback)
{
    if (wxid.isEmpty())
        return;
    auto* task = new CSetActiveMsgInfo(nullptr);
    task->strWxid = wxid;
    task->dateMsg = date;
    task->listDatas = datas;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::GetInviteRank(const QString& wxid, const QString& room, const QString& order,
                                      CGetInviteRank::Callback callback)
{
    if (wxid.isEmpty())
        return;
    auto* task = new CGetInviteRank(nullptr);
    task->strWxid = wxid;
    task->strRoomWxid = room;
    task->strOrder = order;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::AddInviteRoomList(const QString& wxid, const QStringList& rooms,
                                          CAddInviteRoomList::Callback callback)
{
    if (wxid.isEmpty() || rooms.isEmpty())
        return;
    auto* task = new CAddInviteRoomList(nullptr);
    task->strWxid = wxid;
    task->listRoomWxid = rooms;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::DeleteInviteRoom(const QString& wxid, const QString& room, CDeleteInviteRoom::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    auto* task = new CDeleteInviteRoom(nullptr);
    task->strWxid = wxid;
    task->strRoomWxid = room;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::ClearInviteRoomList(const QString& wxid, CClearInviteRoomList::Callback callback)
{
    if (wxid.isEmpty())
        return;
    auto* task = new CClearInviteRoomList(nullptr);
    task->strWxid = wxid;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::ClearInviteData(const QString& wxid, const QString& room, CClearInviteData::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    auto* task = new CClearInviteData(nullptr);
    task->strWxid = wxid;
    task->strRoomWxid = room;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::SetInviteEnterRoom(const QString& wxid, const QString& room, const QString& inviter,
                                           const QString& member, CSetInviteEnterRoom::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty() || inviter.isEmpty() || member.isEmpty())
        return;
    auto* task = new CSetInviteEnterRoom(nullptr);
    task->strWxid = wxid;
    task->strRoomWxid = room;
    task->strInviterWxid = inviter;
    task->strMemberWxid = member;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::GetPluginCfg(CGetPluginCfg::Callback callback)
{
    auto* task = ConfigTask<CGetPluginCfg>();
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::SetPluginCfg(const QJsonObject& cfg, CSetPluginCfg::Callback callback)
{
    auto* task = ConfigTask<CSetPluginCfg>();
    task->jsonCfg = cfg;
    task->callback = std::move(callback);
    AddTask(task);
}

namespace {
// The history uploads share their issuing shape.
template <typename Task, typename Datas>
Task* UploadTask(const QString& wxid, const QString& room, const Datas& datas, typename Task::Callback callback)
{
    auto* task = new Task(nullptr);
    task->strWxid = wxid;
    task->strRoomWxid = room;
    task->listDatas = datas;
    task->callback = std::move(callback);
    return task;
}
} // namespace

void CStatisticHttpMgr::UploadActiveRoomDailyData(const QString& wxid, const QString& room,
                                                  const QList<CLocalRoomDaily>& datas,
                                                  CUploadActiveRoomDailyData::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    AddTask(UploadTask<CUploadActiveRoomDailyData>(wxid, room, datas, std::move(callback)));
}

void CStatisticHttpMgr::UploadActiveMemberDailyData(const QString& wxid, const QString& room,
                                                    const CLocalMemberDailyList& datas,
                                                    CUploadActiveMemberDailyData::Callback callback)
{
    if (wxid.isEmpty())
        return;
    auto* task = new CUploadActiveMemberDailyData(nullptr);
    task->strWxid = wxid;
    task->strRoomWxid = room;
    task->memberDatas = datas;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::UploadActiveLeaveData(const QString& wxid, const QString& room,
                                              const QList<CLocalLeaveRoom>& datas,
                                              CUploadActiveLeaveData::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    AddTask(UploadTask<CUploadActiveLeaveData>(wxid, room, datas, std::move(callback)));
}

void CStatisticHttpMgr::UploadActiveEnterData(const QString& wxid, const QString& room,
                                              const QList<CLocalEnterRoom>& datas,
                                              CUploadActiveEnterData::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    AddTask(UploadTask<CUploadActiveEnterData>(wxid, room, datas, std::move(callback)));
}

void CStatisticHttpMgr::UploadInviteRelationData(const QString& wxid, const QString& room,
                                                 const QList<CLocalInviteRelation>& datas,
                                                 CUploadInviteRelationData::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    AddTask(UploadTask<CUploadInviteRelationData>(wxid, room, datas, std::move(callback)));
}

void CStatisticHttpMgr::UploadInviteSumData(const QString& wxid, const QString& room,
                                            const QList<CLocalInviteSum>& datas,
                                            CUploadInviteSumData::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    AddTask(UploadTask<CUploadInviteSumData>(wxid, room, datas, std::move(callback)));
}

void CStatisticHttpMgr::UploadInviteDetailData(const QString& wxid, const QString& room,
                                               const QList<CLocalInviteDetail>& datas,
                                               CUploadInviteDetailData::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    AddTask(UploadTask<CUploadInviteDetailData>(wxid, room, datas, std::move(callback)));
}

void CStatisticHttpMgr::AddExportTask(const QString& wxid, const QHash<QString, QString>& params,
                                      CAddExportTask::Callback callback)
{
    auto* task = new CAddExportTask(nullptr);
    task->strWxid = wxid;
    task->hashParams = params;
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::QueryExportTask(const QString& taskId, CQueryExportTask::Callback callback)
{
    if (taskId.isEmpty())
        return;
    auto* task = new CQueryExportTask(nullptr);
    task->strTaskId = taskId;
    task->callback = std::move(callback);
    AddTask(task);
}
