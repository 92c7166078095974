#pragma once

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
#include "setactiveenterroom.h"
#include "setactiveleaveroom.h"
#include "setactivemembercount.h"
#include "setactivemsginfo.h"
#include "setinviteenterroom.h"
#include "setplugincfg.h"
#include "uploadactiveenterdata.h"
#include "uploadactiveleavedata.h"
#include "uploadactivememberdailydata.h"
#include "uploadactiveroomdailydata.h"
#include "uploadinvitedetaildata.h"
#include "uploadinviterelationdata.h"
#include "uploadinvitesumdata.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <httpmgr.h>

#include "base/singleton.h"

// The queue of all requests to the statistics server: one issuing call per task class.
// A call whose required values are empty sends nothing and never calls back.
class CStatisticHttpMgr : public CHttpMgr, public CSingleton<CStatisticHttpMgr>
{
    Q_OBJECT
    friend class CSingleton<CStatisticHttpMgr>;

public:

    // Activity statistics, reading
    void GetActiveRoomList(const QString& wxid, CGetActiveRoomList::Callback callback);
    void GetActiveSumData(const QString& wxid, int rangeType, const QDate& start, const QDate& end,
                          const QString& order, CGetActiveSumData::Callback callback);
    void GetActiveDailyData(const QString& wxid, const QDate& start, const QDate& end, int sortMode,
                            const QString& groupName, int page, int pageSize, CGetActiveDailyData::Callback callback);
    void GetActiveMemberData(const QString& wxid, const QString& room, int rangeType, const QDate& start,
                             const QDate& end, const QString& order, CGetActiveMemberData::Callback callback);
    void GetActiveEnterInfo(const QString& wxid, const QString& room, int rangeType, const QDate& start,
                            const QDate& end, CGetActiveEnterInfo::Callback callback);
    void GetActiveLeaveInfo(const QString& wxid, const QString& room, int rangeType, const QDate& start,
                            const QDate& end, CGetActiveLeaveInfo::Callback callback);

    // Activity statistics, changes and events
    void AddActiveRoomList(const QString& wxid, const QStringList& rooms, CAddActiveRoomList::Callback callback);
    void DeleteActiveRoom(const QString& wxid, const QString& room, CDeleteActiveRoom::Callback callback);
    void SetActiveMemberCount(const QString& wxid, const QStringList& rooms, CSetActiveMemberCount::Callback callback);
    void SetActiveEnterRoom(const QString& wxid, const QString& room, const QString& inviter, const QString& member,
                            CSetActiveEnterRoom::Callback callback);
    void SetActiveLeaveRoom(const QString& wxid, const QString& room, const QString& member,
                            const QString& memberName, CSetActiveLeaveRoom::Callback callback);
    void SetActiveMsgInfo(const QString& wxid, const QDate& date, const QList<CLocalMemberMsgInfo>& datas,
                          CSetActiveMsgInfo::Callback callback);

    // Invitation statistics
    void GetInviteRank(const QString& wxid, const QString& room, const QString& order,
                       CGetInviteRank::Callback callback, const QDate& start = QDate(), const QDate& end = QDate());
    void AddInviteRoomList(const QString& wxid, const QStringList& rooms, CAddInviteRoomList::Callback callback);
    void DeleteInviteRoom(const QString& wxid, const QString& room, CDeleteInviteRoom::Callback callback);
    void ClearInviteRoomList(const QString& wxid, CClearInviteRoomList::Callback callback);
    void ClearInviteData(const QString& wxid, const QString& room, CClearInviteData::Callback callback);
    void SetInviteEnterRoom(const QString& wxid, const QString& room, const QString& inviter, const QString& member,
                            CSetInviteEnterRoom::Callback callback);
    // Keeps that report in the report outbox without sending it; its outbox id, 0 when the
    // outbox cannot keep it. CReportOutbox::Send sends it later.
    qint64 KeepInviteEnterRoom(const QString& wxid, const QString& room, const QString& inviter,
                               const QString& member);

    // Plugin settings
    void GetPluginCfg(CGetPluginCfg::Callback callback);
    void SetPluginCfg(const QJsonObject& cfg, CSetPluginCfg::Callback callback);

    // History uploads
    void UploadActiveRoomDailyData(const QString& wxid, const QString& room, const QList<CLocalRoomDaily>& datas,
                                   CUploadActiveRoomDailyData::Callback callback);
    void UploadActiveMemberDailyData(const QString& wxid, const QString& room, const CLocalMemberDailyList& datas,
                                     CUploadActiveMemberDailyData::Callback callback);
    void UploadActiveLeaveData(const QString& wxid, const QString& room, const QList<CLocalLeaveRoom>& datas,
                               CUploadActiveLeaveData::Callback callback);
    void UploadActiveEnterData(const QString& wxid, const QString& room, const QList<CLocalEnterRoom>& datas,
                               CUploadActiveEnterData::Callback callback);
    void UploadInviteRelationData(const QString& wxid, const QString& room, const QList<CLocalInviteRelation>& datas,
                                  CUploadInviteRelationData::Callback callback);
    void UploadInviteSumData(const QString& wxid, const QString& room, const QList<CLocalInviteSum>& datas,
                             CUploadInviteSumData::Callback callback);
    void UploadInviteDetailData(const QString& wxid, const QString& room, const QList<CLocalInviteDetail>& datas,
                                CUploadInviteDetailData::Callback callback);

    // Server export
    void AddExportTask(const QString& wxid, const QHash<QString, QString>& params, CAddExportTask::Callback callback);
    void QueryExportTask(const QString& taskId, CQueryExportTask::Callback callback);

private:
    explicit CStatisticHttpMgr(QObject* parent = nullptr);

    // Hands the callback to the task and queues it; the queue owns the task from here.
    template <typename Task>
    void Issue(Task* task, typename Task::Callback callback);
};
