/*
 * Turns the plugin's statistics calls into HTTP tasks and queues them with AddTask. Each public
 * method checks its required arguments, builds one task and passes it, with the caller's callback,
 * to Issue; if a required id is empty, the method returns at once and the callback never runs.
 * Issue keeps every live report (a CReportTask) in CReportOutbox before queuing it and chains the
 * outbox's settle in front of the caller's callback. History uploads go through IssueHistory,
 * which splits a large list into several tasks and gives the caller one combined answer.
 */
#include "statistichttpmgr.h"

#include "base/zstatlogging.h"
#include "addactiveroomlist.h"
#include "addexporttask.h"
#include "addinviteroomlist.h"
#include "clearinvitedata.h"
#include "clearinviteroomlist.h"
#include "deleteactiveroom.h"
#include "deleteinviteroom.h"
#include "getactivedailydata.h"
#include "getactiveenterinfo.h"
#include "getactiveleaveinfo.h"
#include "getactivememberdata.h"
#include "getactiveroomlist.h"
#include "getactivesumdata.h"
#include "getinviterank.h"
#include "getplugincfg.h"
#include "queryexporttask.h"
#include "reportoutbox.h"
#include "setactiveenterroom.h"
#include "setactiveleaveroom.h"
#include "setactivemembercount.h"
#include "setactivemsginfo.h"
#include "setinviteenterroom.h"
#include "setplugincfg.h"
#include "taskhelper.h"
#include "uploadactiveenterdata.h"
#include "uploadactiveleavedata.h"
#include "uploadactivememberdailydata.h"
#include "uploadactiveroomdailydata.h"
#include "uploadinvitedetaildata.h"
#include "uploadinviterelationdata.h"
#include "uploadinvitesumdata.h"

#include <pluginid.h>
#include <memory>
#include <type_traits>

namespace {
// The configuration tasks are stored under this plugin's name.
template <typename Task>
Task* ForThisPlugin(Task* task)
{
    // Sets the plugin id on the task and returns the same pointer, so a new task can be stamped
    // inline inside an Issue call.
    task->SetPluginId(CPluginId::ZIRiviRevorurur());
    return task;
}
} // namespace

CStatisticHttpMgr::CStatisticHttpMgr(QObject* parent) : CHttpMgr(parent)
{
}

// Logs the path, then hands the task pointer to AddTask; it is not used here afterwards. For
// report tasks, the outbox copy is made from the same ApiPath, Body, IdempotencyKey and
// FailureText the task uses, so a later resend carries the same idempotency key.
template <typename Task>
void CStatisticHttpMgr::Issue(Task* task, typename Task::Callback callback)
{
    qCDebug(lcServer) << "issuing" << task->ApiPath();
    // Chosen at compile time, so tasks not derived from CReportTask never touch the outbox.
    if constexpr (std::is_base_of_v<CReportTask, Task>) {
        // Kept before it leaves, so a report lost on the way or in a killed plugin goes again.
        CReportOutbox* outbox = CReportOutbox::Instance();
        const qint64 kept = outbox->Keep(task->ApiPath(), task->Body(), task->IdempotencyKey(), task->FailureText());
        // Keep returns 0 when the report could not be kept, for example when the outbox is not
        // open. The report then goes out with the caller's callback unchanged and is not resent if
        // it is lost.
        if (kept != 0) {
            // The variadic tail lets one wrapper fit every callback shape: any arguments after
            // code and message pass through in rest. Settle runs first, so the outbox has already
            // removed an accepted or refused report, or left it for a retry, before the caller
            // reacts. An empty caller callback is skipped.
            callback = [settle = outbox->SettleOf(kept), answer = std::move(callback)](int code, QString message,
                                                                                       auto... rest) {
                settle(code, message);
                if (answer)
                    answer(code, message, rest...);
            };
        }
    }
    task->callback = std::move(callback);
    AddTask(task);
}

// Splits datas with SplitHistoryBatch. A single piece goes out as one ordinary task carrying the
// whole list. With several pieces, each piece is its own task and all of them share one Pending
// record, so the caller hears at most once: on the first failure, or on the success that completes
// the last outstanding piece.
template <typename Task, typename Record>
void CStatisticHttpMgr::IssueHistory(const QString& wxid, const QString& room, const QList<Record>& datas,
                                     typename Task::Callback callback)
{
    const QList<QList<Record>> pieces = CTaskHelper::SplitHistoryBatch(datas);
    if (pieces.size() == 1) {
        Issue(new Task(wxid, room, datas), std::move(callback));
        return;
    }
    // left counts the pieces not yet answered with success, and answered stops later answers from
    // reaching the caller. The shared_ptr keeps this record alive while any piece callback exists.
    struct Pending
    {
        int left = 0;
        bool answered = false;
        typename Task::Callback callback;
    };
    auto pending = std::make_shared<Pending>();
    pending->left = pieces.size();
    pending->callback = std::move(callback);
    for (const QList<Record>& piece : pieces) {
        Issue(new Task(wxid, room, piece), [pending](int code, QString message, QJsonObject reply) {
            // Example with 3 pieces: the first two successes take left from 3 to 2 to 1 and are
            // swallowed; the third takes it to 0, and its reply goes to the caller. If the second
            // piece fails instead, its code goes out at once, left is not decremented, and every
            // later answer is ignored.
            if (pending->answered || (code == 0 && --pending->left > 0))
                return;
            pending->answered = true;
            if (pending->callback)
                pending->callback(code, message, reply);
        });
    }
}

void CStatisticHttpMgr::GetActiveRoomList(const QString& wxid, ReplyCallback callback)
{
    if (wxid.isEmpty())
        return;
    Issue(new CGetActiveRoomList(wxid), std::move(callback));
}

void CStatisticHttpMgr::GetActiveSumData(const QString& wxid, int rangeType, const QDate& start, const QDate& end,
                                         const QString& order, ReplyCallback callback)
{
    if (wxid.isEmpty())
        return;
    Issue(new CGetActiveSumData(wxid, rangeType, start, end, order), std::move(callback));
}

void CStatisticHttpMgr::GetActiveDailyData(const QString& wxid, const QDate& start, const QDate& end, int sortMode,
                                           const QString& groupName, int page, int pageSize,
                                           ReplyCallback callback)
{
    if (wxid.isEmpty())
        return;
    Issue(new CGetActiveDailyData(wxid, start, end, sortMode, groupName, page, pageSize), std::move(callback));
}

void CStatisticHttpMgr::GetActiveMemberData(const QString& wxid, const QString& room, int rangeType,
                                            const QDate& start, const QDate& end, const QString& order,
                                            ReplyCallback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    Issue(new CGetActiveMemberData(wxid, room, rangeType, start, end, order), std::move(callback));
}

void CStatisticHttpMgr::GetActiveEnterInfo(const QString& wxid, const QString& room, int rangeType,
                                           const QDate& start, const QDate& end, ReplyCallback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    Issue(new CGetActiveEnterInfo(wxid, room, rangeType, start, end), std::move(callback));
}

void CStatisticHttpMgr::GetActiveLeaveInfo(const QString& wxid, const QString& room, int rangeType,
                                           const QDate& start, const QDate& end, ReplyCallback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    Issue(new CGetActiveLeaveInfo(wxid, room, rangeType, start, end), std::move(callback));
}

void CStatisticHttpMgr::AddActiveRoomList(const QString& wxid, const QStringList& rooms,
                                          CodeCallback callback)
{
    if (wxid.isEmpty() || rooms.isEmpty())
        return;
    Issue(new CAddActiveRoomList(wxid, rooms), std::move(callback));
}

void CStatisticHttpMgr::DeleteActiveRoom(const QString& wxid, const QString& room, CodeCallback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    Issue(new CDeleteActiveRoom(wxid, room), std::move(callback));
}

void CStatisticHttpMgr::SetActiveMemberCount(const QString& wxid, const QStringList& rooms,
                                             ReplyCallback callback)
{
    if (wxid.isEmpty() || rooms.isEmpty())
        return;
    // A report task, so it passes through the outbox. Its Body is built once for the outbox copy
    // in Issue and again by CReportTask::DoRequest when the request goes out.
    Issue(new CSetActiveMemberCount(wxid, rooms), std::move(callback));
}

void CStatisticHttpMgr::SetActiveEnterRoom(const QString& wxid, const QString& room, const QString& inviter,
                                           const QString& member, ReplyCallback callback)
{
    // All four ids are required here, while SetActiveLeaveRoom accepts an empty member name.
    if (wxid.isEmpty() || room.isEmpty() || inviter.isEmpty() || member.isEmpty())
        return;
    Issue(new CSetActiveEnterRoom(wxid, room, inviter, member), std::move(callback));
}

void CStatisticHttpMgr::SetActiveLeaveRoom(const QString& wxid, const QString& room, const QString& member,
                                           const QString& memberName, ReplyCallback callback)
{
    if (wxid.isEmpty() || room.isEmpty() || member.isEmpty())
        return;
    Issue(new CSetActiveLeaveRoom(wxid, room, member, memberName), std::move(callback));
}

void CStatisticHttpMgr::SetActiveMsgInfo(const QString& wxid, const QDate& date,
                                         const QList<CLocalMemberMsgInfo>& datas, CodeCallback callback)
{
    // Only wxid is checked, so an empty datas list still sends a report with an empty data array
    // for the date.
    if (wxid.isEmpty())
        return;
    Issue(new CSetActiveMsgInfo(wxid, date, datas), std::move(callback));
}

void CStatisticHttpMgr::GetInviteRank(const QString& wxid, const QString& room, const QString& order,
                                      ReplyCallback callback, const QDate& start, const QDate& end)
{
    // room is not checked, so an empty room still issues the request. The date range is set on the
    // task after construction and before Issue queues it.
    if (wxid.isEmpty())
        return;
    auto* task = new CGetInviteRank(wxid, room, order);
    task->SetDateRange(start, end);
    Issue(task, std::move(callback));
}

void CStatisticHttpMgr::AddInviteRoomList(const QString& wxid, const QStringList& rooms,
                                          CodeCallback callback)
{
    if (wxid.isEmpty() || rooms.isEmpty())
        return;
    Issue(new CAddInviteRoomList(wxid, rooms), std::move(callback));
}

void CStatisticHttpMgr::DeleteInviteRoom(const QString& wxid, const QString& room, CodeCallback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    Issue(new CDeleteInviteRoom(wxid, room), std::move(callback));
}

void CStatisticHttpMgr::ClearInviteRoomList(const QString& wxid, CodeCallback callback)
{
    if (wxid.isEmpty())
        return;
    Issue(new CClearInviteRoomList(wxid), std::move(callback));
}

void CStatisticHttpMgr::ClearInviteData(const QString& wxid, const QString& room, CodeCallback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    Issue(new CClearInviteData(wxid, room), std::move(callback));
}

void CStatisticHttpMgr::SetInviteEnterRoom(const QString& wxid, const QString& room, const QString& inviter,
                                           const QString& member, ReplyCallback callback)
{
    if (wxid.isEmpty() || room.isEmpty() || inviter.isEmpty() || member.isEmpty())
        return;
    // Same checks as KeepInviteEnterRoom, but this builds the report and sends it at once.
    Issue(new CSetInviteEnterRoom(wxid, room, inviter, member), std::move(callback));
}

// Keeps an invite report without sending it. A temporary task, destroyed on return, supplies the
// path, body, idempotency key and failure text. Returns the outbox id for a later
// CReportOutbox::Send, or 0 when an id is empty or the outbox could not keep the report.
qint64 CStatisticHttpMgr::KeepInviteEnterRoom(const QString& wxid, const QString& room, const QString& inviter,
                                              const QString& member)
{
    if (wxid.isEmpty() || room.isEmpty() || inviter.isEmpty() || member.isEmpty())
        return 0;
    const CSetInviteEnterRoom report(wxid, room, inviter, member);
    return CReportOutbox::Instance()->Keep(report.ApiPath(), report.Body(), report.IdempotencyKey(),
                                           report.FailureText());
}

void CStatisticHttpMgr::GetPluginCfg(ReplyCallback callback)
{
    // The configuration calls take no wxid; the plugin id set by ForThisPlugin is all that ties
    // them to this plugin.
    Issue(ForThisPlugin(new CGetPluginCfg()), std::move(callback));
}

void CStatisticHttpMgr::SetPluginCfg(const QJsonObject& cfg, CodeCallback callback)
{
    Issue(ForThisPlugin(new CSetPluginCfg(cfg)), std::move(callback));
}

void CStatisticHttpMgr::UploadActiveRoomDailyData(const QString& wxid, const QString& room,
                                                  const QList<CLocalRoomDaily>& datas,
                                                  ReplyCallback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    // IssueHistory splits this upload into pieces, as it does for the leave, enter, invite
    // relation, invite sum and invite detail uploads.
    IssueHistory<CUploadActiveRoomDailyData>(wxid, room, datas, std::move(callback));
}

void CStatisticHttpMgr::UploadActiveMemberDailyData(const QString& wxid, const QString& room,
                                                    const CLocalMemberDailyList& datas,
                                                    ReplyCallback callback)
{
    if (wxid.isEmpty())
        return;
    // Neither split nor checked for room: the whole member daily list goes out as one task,
    // whatever its size.
    Issue(new CUploadActiveMemberDailyData(wxid, room, datas), std::move(callback));
}

void CStatisticHttpMgr::UploadActiveLeaveData(const QString& wxid, const QString& room,
                                              const QList<CLocalLeaveRoom>& datas,
                                              ReplyCallback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    IssueHistory<CUploadActiveLeaveData>(wxid, room, datas, std::move(callback));
}

void CStatisticHttpMgr::UploadActiveEnterData(const QString& wxid, const QString& room,
                                              const QList<CLocalEnterRoom>& datas,
                                              ReplyCallback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    IssueHistory<CUploadActiveEnterData>(wxid, room, datas, std::move(callback));
}

void CStatisticHttpMgr::UploadInviteRelationData(const QString& wxid, const QString& room,
                                                 const QList<CLocalInviteRelation>& datas,
                                                 ReplyCallback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    IssueHistory<CUploadInviteRelationData>(wxid, room, datas, std::move(callback));
}

void CStatisticHttpMgr::UploadInviteSumData(const QString& wxid, const QString& room,
                                            const QList<CLocalInviteSum>& datas,
                                            ReplyCallback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    IssueHistory<CUploadInviteSumData>(wxid, room, datas, std::move(callback));
}

void CStatisticHttpMgr::UploadInviteDetailData(const QString& wxid, const QString& room,
                                               const QList<CLocalInviteDetail>& datas,
                                               ReplyCallback callback)
{
    if (wxid.isEmpty() || room.isEmpty())
        return;
    IssueHistory<CUploadInviteDetailData>(wxid, room, datas, std::move(callback));
}

void CStatisticHttpMgr::AddExportTask(const QString& wxid, const QHash<QString, QString>& params,
                                      ExportAddedCallback callback)
{
    // No argument is checked here, so even an empty wxid is issued.
    Issue(new CAddExportTask(wxid, params), std::move(callback));
}

void CStatisticHttpMgr::QueryExportTask(const QString& taskId, ExportStateCallback callback)
{
    if (taskId.isEmpty())
        return;
    Issue(new CQueryExportTask(taskId), std::move(callback));
}
