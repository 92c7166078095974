#include "statistichttpmgr.h"

#include "base/zstatlogging.h"
#include "reportoutbox.h"

#include <pluginid.h>

namespace {
// The configuration tasks are stored under this plugin's name.
template <typename Task>
Task* ForThisPlugin(Task* task)
{
    task->SetPluginId(CPluginId::ZIRiviRevorurur());
    return task;
}
} // namespace

CStatisticHttpMgr::CStatisticHttpMgr(QObject* parent) : CHttpMgr(parent)
{
}

template <typename Task>
void CStatisticHttpMgr::Issue(Task* task, typename Task::Callback callback)
{
    qCDebug(lcServer) << "issuing" << task->ApiPath();
    task->callback = std::move(callback);
    AddTask(task);
}

void CStatisticHttpMgr::GetActiveRoomList(const QString& wxid, CGetActiveRoomList::Callback callback)
{
    if (wxid.isEmpty())
        return;
    Issue(new CGetActiveRoomList(wxid), std::move(callback));
}

void CStatisticHttpMgr::GetActiveSumData(const QString& wxid, int rangeType, const QDate& start, const QDate& end,
                                         const QString& order, CGetActiveSumData::Callback callback)
{
    if (wxid.isEmpty())
        return;
    Issue(new CGetActiveSumData(wxid, rangeType, start, end, order), std::move(callback));
}

void CStatisticHttpMgr::GetActiveDailyData(const QString& wxid, const QDate& start, const QDate& end, int sortMode,
                                           const QString& groupName, int page, int pageSize,
                                           CGetActiveDailyData::Callback callback)
{
    if (wxid.isEmpty())
        return;
    Issue(new CGetActiveDailyData(wxid, start, end, sortMode, groupName, page, pageSize), std::move(callback));
}

void CStatisticHttpMgr::GetActiveMemberData(const QString& wxid, const QString& room, int rangeType,
                                            const QDate& start, const QDate& end, const QString& order,
                                            CGetActiveMemberData::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    Issue(new CGetActiveMemberData(wxid, room, rangeType, start, end, order), std::move(callback));
}

void CStatisticHttpMgr::GetActiveEnterInfo(const QString& wxid, const QString& room, int rangeType,
                                           const QDate& start, const QDate& end, CGetActiveEnterInfo::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    Issue(new CGetActiveEnterInfo(wxid, room, rangeType, start, end), std::move(callback));
}

void CStatisticHttpMgr::GetActiveLeaveInfo(const QString& wxid, const QString& room, int rangeType,
                                           const QDate& start, const QDate& end, CGetActiveLeaveInfo::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    Issue(new CGetActiveLeaveInfo(wxid, room, rangeType, start, end), std::move(callback));
}

void CStatisticHttpMgr::AddActiveRoomList(const QString& wxid, const QStringList& rooms,
                                          CAddActiveRoomList::Callback callback)
{
    if (wxid.isEmpty() || rooms.isEmpty())
        return;
    Issue(new CAddActiveRoomList(wxid, rooms), std::move(callback));
}

void CStatisticHttpMgr::DeleteActiveRoom(const QString& wxid, const QString& room, CDeleteActiveRoom::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    Issue(new CDeleteActiveRoom(wxid, room), std::move(callback));
}

void CStatisticHttpMgr::SetActiveMemberCount(const QString& wxid, const QStringList& rooms,
                                             CSetActiveMemberCount::Callback callback)
{
    if (wxid.isEmpty() || rooms.isEmpty())
        return;
    Issue(new CSetActiveMemberCount(wxid, rooms), std::move(callback));
}

void CStatisticHttpMgr::SetActiveEnterRoom(const QString& wxid, const QString& room, const QString& inviter,
                                           const QString& member, CSetActiveEnterRoom::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty() || inviter.isEmpty() || member.isEmpty())
        return;
    Issue(new CSetActiveEnterRoom(wxid, room, inviter, member), std::move(callback));
}

void CStatisticHttpMgr::SetActiveLeaveRoom(const QString& wxid, const QString& room, const QString& member,
                                           const QString& memberName, CSetActiveLeaveRoom::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty() || member.isEmpty())
        return;
    Issue(new CSetActiveLeaveRoom(wxid, room, member, memberName), std::move(callback));
}

void CStatisticHttpMgr::SetActiveMsgInfo(const QString& wxid, const QDate& date,
                                         const QList<CLocalMemberMsgInfo>& datas, CSetActiveMsgInfo::Callback callback)
{
    if (wxid.isEmpty())
        return;
    Issue(new CSetActiveMsgInfo(wxid, date, datas), std::move(callback));
}

void CStatisticHttpMgr::GetInviteRank(const QString& wxid, const QString& room, const QString& order,
                                      CGetInviteRank::Callback callback, const QDate& start, const QDate& end)
{
    if (wxid.isEmpty())
        return;
    auto* task = new CGetInviteRank(wxid, room, order);
    task->SetDateRange(start, end);
    Issue(task, std::move(callback));
}

void CStatisticHttpMgr::AddInviteRoomList(const QString& wxid, const QStringList& rooms,
                                          CAddInviteRoomList::Callback callback)
{
    if (wxid.isEmpty() || rooms.isEmpty())
        return;
    Issue(new CAddInviteRoomList(wxid, rooms), std::move(callback));
}

void CStatisticHttpMgr::DeleteInviteRoom(const QString& wxid, const QString& room, CDeleteInviteRoom::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    Issue(new CDeleteInviteRoom(wxid, room), std::move(callback));
}

void CStatisticHttpMgr::ClearInviteRoomList(const QString& wxid, CClearInviteRoomList::Callback callback)
{
    if (wxid.isEmpty())
        return;
    Issue(new CClearInviteRoomList(wxid), std::move(callback));
}

void CStatisticHttpMgr::ClearInviteData(const QString& wxid, const QString& room, CClearInviteData::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    Issue(new CClearInviteData(wxid, room), std::move(callback));
}

void CStatisticHttpMgr::SetInviteEnterRoom(const QString& wxid, const QString& room, const QString& inviter,
                                           const QString& member, CSetInviteEnterRoom::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty() || inviter.isEmpty() || member.isEmpty())
        return;
    Issue(new CSetInviteEnterRoom(wxid, room, inviter, member), std::move(callback));
}

qint64 CStatisticHttpMgr::KeepInviteEnterRoom(const QString& wxid, const QString& room, const QString& inviter,
                                              const QString& member)
{
    if (wxid.isEmpty() || room.isEmpty() || inviter.isEmpty() || member.isEmpty())
        return 0;
    const CSetInviteEnterRoom report(wxid, room, inviter, member);
    return CReportOutbox::Instance()->Keep(report.ApiPath(), report.Body(), report.IdempotencyKey(),
                                           report.FailureText());
}

void CStatisticHttpMgr::GetPluginCfg(CGetPluginCfg::Callback callback)
{
    Issue(ForThisPlugin(new CGetPluginCfg()), std::move(callback));
}

void CStatisticHttpMgr::SetPluginCfg(const QJsonObject& cfg, CSetPluginCfg::Callback callback)
{
    Issue(ForThisPlugin(new CSetPluginCfg(cfg)), std::move(callback));
}

void CStatisticHttpMgr::UploadActiveRoomDailyData(const QString& wxid, const QString& room,
                                                  const QList<CLocalRoomDaily>& datas,
                                                  CUploadActiveRoomDailyData::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    Issue(new CUploadActiveRoomDailyData(wxid, room, datas), std::move(callback));
}

void CStatisticHttpMgr::UploadActiveMemberDailyData(const QString& wxid, const QString& room,
                                                    const CLocalMemberDailyList& datas,
                                                    CUploadActiveMemberDailyData::Callback callback)
{
    if (wxid.isEmpty())
        return;
    Issue(new CUploadActiveMemberDailyData(wxid, room, datas), std::move(callback));
}

void CStatisticHttpMgr::UploadActiveLeaveData(const QString& wxid, const QString& room,
                                              const QList<CLocalLeaveRoom>& datas,
                                              CUploadActiveLeaveData::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    Issue(new CUploadActiveLeaveData(wxid, room, datas), std::move(callback));
}

void CStatisticHttpMgr::UploadActiveEnterData(const QString& wxid, const QString& room,
                                              const QList<CLocalEnterRoom>& datas,
                                              CUploadActiveEnterData::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    Issue(new CUploadActiveEnterData(wxid, room, datas), std::move(callback));
}

void CStatisticHttpMgr::UploadInviteRelationData(const QString& wxid, const QString& room,
                                                 const QList<CLocalInviteRelation>& datas,
                                                 CUploadInviteRelationData::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    Issue(new CUploadInviteRelationData(wxid, room, datas), std::move(callback));
}

void CStatisticHttpMgr::UploadInviteSumData(const QString& wxid, const QString& room,
                                            const QList<CLocalInviteSum>& datas,
                                            CUploadInviteSumData::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    Issue(new CUploadInviteSumData(wxid, room, datas), std::move(callback));
}

void CStatisticHttpMgr::UploadInviteDetailData(const QString& wxid, const QString& room,
                                               const QList<CLocalInviteDetail>& datas,
                                               CUploadInviteDetailData::Callback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    Issue(new CUploadInviteDetailData(wxid, room, datas), std::move(callback));
}

void CStatisticHttpMgr::AddExportTask(const QString& wxid, const QHash<QString, QString>& params,
                                      CAddExportTask::Callback callback)
{
    Issue(new CAddExportTask(wxid, params), std::move(callback));
}

void CStatisticHttpMgr::QueryExportTask(const QString& taskId, CQueryExportTask::Callback callback)
{
    if (taskId.isEmpty())
        return;
    Issue(new CQueryExportTask(taskId), std::move(callback));
}
