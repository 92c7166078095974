#pragma once

#include "base/singleton.h"
#include "statistictask.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <httpmgr.h>

class CLocalEnterRoom;
class CLocalInviteDetail;
class CLocalInviteRelation;
class CLocalInviteSum;
class CLocalLeaveRoom;
class CLocalMemberDailyList;
class CLocalMemberMsgInfo;
class CLocalRoomDaily;

// The queue of all requests to the statistics server: one issuing call per task class.
// A call whose required values are empty sends nothing and never calls back.
class CStatisticHttpMgr : public CHttpMgr, public CSingleton<CStatisticHttpMgr>
{
    Q_OBJECT
    friend class CSingleton<CStatisticHttpMgr>;

public:
    // Activity statistics, reading
    void GetActiveRoomList(const QString& wxid, ReplyCallback callback);
    void GetActiveSumData(const QString& wxid, int rangeType, const QDate& start, const QDate& end,
                          const QString& order, ReplyCallback callback);
    void GetActiveDailyData(const QString& wxid, const QDate& start, const QDate& end, int sortMode,
                            const QString& groupName, int page, int pageSize, ReplyCallback callback);
    void GetActiveMemberData(const QString& wxid, const QString& room, int rangeType, const QDate& start,
                             const QDate& end, const QString& order, ReplyCallback callback);
    void GetActiveEnterInfo(const QString& wxid, const QString& room, int rangeType, const QDate& start,
                            const QDate& end, ReplyCallback callback);
    void GetActiveLeaveInfo(const QString& wxid, const QString& room, int rangeType, const QDate& start,
                            const QDate& end, ReplyCallback callback);

    // Activity statistics, changes and events
    void AddActiveRoomList(const QString& wxid, const QStringList& rooms, CodeCallback callback);
    void DeleteActiveRoom(const QString& wxid, const QString& room, CodeCallback callback);
    void SetActiveMemberCount(const QString& wxid, const QStringList& rooms, ReplyCallback callback);
    void SetActiveEnterRoom(const QString& wxid, const QString& room, const QString& inviter, const QString& member,
                            ReplyCallback callback);
    void SetActiveLeaveRoom(const QString& wxid, const QString& room, const QString& member,
                            const QString& memberName, ReplyCallback callback);
    void SetActiveMsgInfo(const QString& wxid, const QDate& date, const QList<CLocalMemberMsgInfo>& datas,
                          CodeCallback callback);

    // Invitation statistics
    void GetInviteRank(const QString& wxid, const QString& room, const QString& order,
                       ReplyCallback callback, const QDate& start = QDate(), const QDate& end = QDate());
    void AddInviteRoomList(const QString& wxid, const QStringList& rooms, CodeCallback callback);
    void DeleteInviteRoom(const QString& wxid, const QString& room, CodeCallback callback);
    void ClearInviteRoomList(const QString& wxid, CodeCallback callback);
    void ClearInviteData(const QString& wxid, const QString& room, CodeCallback callback);
    void SetInviteEnterRoom(const QString& wxid, const QString& room, const QString& inviter, const QString& member,
                            ReplyCallback callback);
    // Keeps that report in the report outbox without sending it; its outbox id, 0 when the
    // outbox cannot keep it. CReportOutbox::Send sends it later.
    qint64 KeepInviteEnterRoom(const QString& wxid, const QString& room, const QString& inviter,
                               const QString& member);

    // Plugin settings
    void GetPluginCfg(ReplyCallback callback);
    void SetPluginCfg(const QJsonObject& cfg, CodeCallback callback);

    // History uploads
    void UploadActiveRoomDailyData(const QString& wxid, const QString& room, const QList<CLocalRoomDaily>& datas,
                                   ReplyCallback callback);
    void UploadActiveMemberDailyData(const QString& wxid, const QString& room, const CLocalMemberDailyList& datas,
                                     ReplyCallback callback);
    void UploadActiveLeaveData(const QString& wxid, const QString& room, const QList<CLocalLeaveRoom>& datas,
                               ReplyCallback callback);
    void UploadActiveEnterData(const QString& wxid, const QString& room, const QList<CLocalEnterRoom>& datas,
                               ReplyCallback callback);
    void UploadInviteRelationData(const QString& wxid, const QString& room, const QList<CLocalInviteRelation>& datas,
                                  ReplyCallback callback);
    void UploadInviteSumData(const QString& wxid, const QString& room, const QList<CLocalInviteSum>& datas,
                             ReplyCallback callback);
    void UploadInviteDetailData(const QString& wxid, const QString& room, const QList<CLocalInviteDetail>& datas,
                                ReplyCallback callback);

    // Server export
    void AddExportTask(const QString& wxid, const QHash<QString, QString>& params, ExportAddedCallback callback);
    void QueryExportTask(const QString& taskId, ExportStateCallback callback);

private:
    explicit CStatisticHttpMgr(QObject* parent = nullptr);

    // Hands the callback to the task and queues it; the queue owns the task from here. A
    // report is kept in the outbox first, and its answer settles it there before the
    // callback runs.
    template <typename Task>
    void Issue(Task* task, typename Task::Callback callback);
    // A history batch in pieces within the body limit, answered once: the first refusal,
    // or success when every piece was accepted.
    template <typename Task, typename Record>
    void IssueHistory(const QString& wxid, const QString& room, const QList<Record>& datas,
                      typename Task::Callback callback);
};
