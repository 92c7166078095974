#pragma once

#include "activedailysum.h"
#include "activeentermemberinfo.h"
#include "activeleavememberinfo.h"
#include "activemembersum.h"
#include "activeroomsum.h"
#include "base/singleton.h"
#include "inviteresult.h"
#include "localenterroom.h"
#include "localinvitedetail.h"
#include "localinviterelation.h"
#include "localinvitesum.h"
#include "localleaveroom.h"
#include "localmemberdailylist.h"
#include "localmembermsginfo.h"
#include "localroomdaily.h"
#include "serverconstants.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QSet>
#include <QStringList>
#include <functional>

// The one object through which the plugin talks to the statistics server. Each operation
// fills in the user's wxid, issues its request and announces the answer as a signal. The
// facade knows no feature: the managers follow it through its signals, connected directly,
// so each one has done its part before the facade goes on to the next step. GUI thread.
class CLogicMgr : public QObject, public CSingleton<CLogicMgr>
{
    Q_OBJECT
    friend class CSingleton<CLogicMgr>;

public:
    // Settings synchronisation at start, and the reset at stop.
    void StartWork();
    void StopWork();

    // Configuration
    void SetPluginCfg(bool bRestore, const QMap<QString, QString>& oldValues);
    void UploadPluginCfg();
    void DownloadPluginCfg();
    void SyncPluginCfg();
    void ResetPluginCfg();

    // Monitored groups
    void DownloadAcviteRoomList();
    void AddKboActiveRoomList(const QStringList& rooms, bool bSetMemberCount, bool bShowTip);
    void AddKboInviteRoomList(const QStringList& rooms, bool bShowTip);
    void DelKboActiveRoom(const QString& room);
    void DelKboActiveRooms(const QStringList& rooms);
    void DelKboInviteRoom(const QString& room);
    void ClearKboInviteRoomList();
    void ClearKboInviteData(const QString& room);
    int GetActiveRoomLimit() const { return ServerConstants::kRoomLimit; }
    int GetInviteRoomLimit() const { return ServerConstants::kRoomLimit; }
    // The groups monitored for a feature, with those whose addition is still unanswered:
    // what the limit is checked against, so that a burst of additions cannot pass it.
    int ActiveRoomCountWithAdding() const;
    int InviteRoomCountWithAdding() const;

    // Reports of events
    void SetKboActiveMemberCount(const QStringList& rooms);
    void SetKboActiveEnterRoom(const QString& room, const QString& inviter, const QString& member);
    void SetKboInviteEnterRoom(const QString& room, const QString& inviter, const QString& member);
    // The same report kept in the outbox at once (it survives a stop or a killed plugin) and
    // sent by SendKeptReport (which the capture thread reaches by signal); 0 when the outbox
    // cannot keep it. GUI thread.
    qint64 KeepKboInviteEnterRoom(const QString& room, const QString& inviter, const QString& member);
    void SendKeptReport(qint64 outboxId);
    void SetActiveLeaveRoom(const QString& room, const QString& member);
    void SetActiveLeaveRooms(const QString& room, const QStringList& members);

    // Queries
    void GetKboActiveRoomSumDatas(int type, const QDate& start, const QDate& end, const QString& order);
    void GetKboActiveRoomDailyDatas(const QDate& start, const QDate& end, int sortMode, const QString& groupName,
                                    int page, int pageSize);
    void GetKboActiveMemberDatas(const QString& room, int type, const QDate& start, const QDate& end,
                                 const QString& order);
    // The same summary and daily queries for the group page's header of figures and trends:
    // their answers carry the range asked for and never reach the tables.
    void GetKboActiveOverviewSum(const QDate& start, const QDate& end);
    void GetKboActiveOverviewDays(const QDate& start, const QDate& end, int page, int pageSize);
    void GetKboActiveEnterAllDatas(const QString& room, const QPoint& pnt);
    void GetKboActiveEnterRangeDatas(const QString& room, const QDate& start, const QDate& end, const QPoint& pnt);
    void GetKboActiveLeaveAllDatas(const QString& room, const QPoint& pnt);
    void GetKboActiveLeaveRangeDatas(const QString& room, const QDate& start, const QDate& end, const QPoint& pnt);
    void GetKboInviteRank(const QString& room, const QString& member, bool bIsFromUI);
    // The same over the invitations of the days from start to end (both included); invalid
    // dates mean all time.
    void GetKboInviteRank(const QString& room, const QString& member, bool bIsFromUI, const QDate& start,
                          const QDate& end);

    // Current groups of the pages
    QString GetCurInviteRoom() const { return m_curInviteRoom; }
    QString GetCurActiveRoom() const { return m_curActiveRoom; }
    void SetCurInviteRoom(const QString& room);
    void SetCurActiveRoom(const QString& room);

    // The active-user usage report.
    void PutStatData();

    // History upload of older local files.
    void StartActiveHistoryUpload();
    void StartInviteHistoryUpload();

signals:
    void sgnKboActiveRoomListAdded(QStringList listRoomWxid, int iBeforeRoomCount);
    void sgnKboInviteRoomListAdded(QStringList listRoomWxid);
    void sgnKboActiveRoomDeleted(QString strRoomWxid);
    void sgnKboInviteRoomDeleted(QString strRoomWxid);
    void sgnKboInviteDataCleared(QString strRoomWxid);
    void sgnKboInviteRoomListCleared();
    void sgnKboInviteResultQueryed(QString strRoomWxid, QString strMemberWxid, bool bIsFromUI,
                                   QList<InviteResult> listResults);
    void sgnCurInviteRoomChanged(QString strRoomWxid);
    void sgnCurActiveRoomChanged(QString strRoomWxid);
    void sgnKboActiveRoomSumQueryed(QList<CActiveRoomSum> listDatas);
    void sgnKboActiveRoomDailyQueryed(QList<CActiveDailySum> listDatas, int iCurPage, int iPageCount);
    void sgnKboActiveMemberSumQueryed(QList<CActiveMemberSum> listDatas);
    void sgnKboActiveOverviewSumQueryed(QDate dateStart, QDate dateEnd, QList<CActiveRoomSum> listDatas);
    void sgnKboActiveOverviewDaysQueryed(QDate dateStart, QDate dateEnd, QList<CActiveDailySum> listDatas, int iCurPage,
                                         int iPageCount);
    // The join list with each member's join time and inviter, just before the set of members.
    void sgnKboActiveEnterDetailsQueryed(QString strRoomWxid, QList<CActiveEnterMemberInfo> listDatas, QPoint pnt);
    void sgnKboActiveEnterQueryed(QString strRoomWxid, QSet<QString> listMembers, QPoint pnt);
    void sgnKboActiveLeaveQueryed(QString strRoomWxid, QList<CActiveLeaveMemberInfo> listDatas, QPoint pnt);
    void sgnSetPluginCfgFailed();

    // The settings were synchronised with the server: read from the server, or, when
    // bUploaded, read from the local file and pushed up.
    void sgnPluginCfgReady(bool bUploaded);
    // The server accepted groups for a feature, or removed one; emitted before the
    // matching sgnKbo... signal.
    void sgnActiveRoomsChanged(QStringList listAdded, QStringList listRemoved);
    void sgnInviteRoomsChanged(QStringList listAdded, QStringList listRemoved);
    // A rank answer as it came, before sgnKboInviteResultQueryed: its lines carry the invitees.
    void sgnKboInviteRankAnswered(QString strRoomWxid, QJsonArray data);
    // A history file may be uploaded now (ServerConstants::HistoryKind).
    void sgnHistoryUploadStarting(int iHistoryKind);
    // The server accepted a history batch (ServerConstants::HistoryBatch); strMemberWxid is
    // set for one member's days only.
    void sgnHistoryBatchAccepted(int iBatch, QString strRoomWxid, QString strMemberWxid);
    // Joins and leaves go up in pieces; each accepted piece names its own rows.
    void sgnLeaveBatchAccepted(QString strRoomWxid, QList<CLocalLeaveRoom> listDatas);
    void sgnEnterBatchAccepted(QString strRoomWxid, QList<CLocalEnterRoom> listDatas);

    // A query failed (after its failure was logged); one signal per kind, with the values
    // that tell the request apart.
    void sgnKboActiveRoomSumFailed();
    void sgnKboActiveRoomDailyFailed();
    void sgnKboActiveMemberSumFailed(QString strRoomWxid);
    void sgnKboActiveOverviewFailed(QDate dateStart, QDate dateEnd);
    void sgnKboActiveEnterFailed(QString strRoomWxid, QPoint pnt);
    void sgnKboActiveLeaveFailed(QString strRoomWxid, QPoint pnt);
    void sgnKboInviteRankFailed(QString strRoomWxid, QString strMemberWxid, bool bIsFromUI);

public slots:
    void OnRoomDailysUploading(QString strRoomWxid, QList<CLocalRoomDaily> listDatas);
    void OnMemberDailysUploading(QString strRoomWxid, QString strMemberWxid, CLocalMemberDailyList memberDatas);
    void OnLeaveUploading(QString strRoomWxid, QList<CLocalLeaveRoom> listDatas);
    void OnEnterUploading(QString strRoomWxid, QList<CLocalEnterRoom> listDatas);
    void OnInviteRelationUploading(QString strRoomWxid, QList<CLocalInviteRelation> listDatas);
    void OnInviteDetailUploading(QString strRoomWxid, QList<CLocalInviteDetail> listDatas);
    void OnInviteSumUploading(QString strRoomWxid, QList<CLocalInviteSum> listDatas);
    void OnActiveMemberMsgSending(QDate dateMsg, QList<CLocalMemberMsgInfo> listDatas);
    void OnActiveRoomsAdding(QStringList listRooms);

private:
    explicit CLogicMgr(QObject* parent = nullptr);
    ~CLogicMgr() override;

    static QString UserWxid();
    // Logs a failure: the operation's text, a space and the server's message.
    static void LogFailure(const QString& text, const QString& message);
    // The one way an answer is handled: an answer that arrives after the facade is gone is
    // dropped; a failure runs onFailure (when set), is logged as the operation's text and the
    // server's message, and ends there. Only a success reaches onSuccess, which gets the
    // callback's values after the message (the reply, where the task has one).
    template <typename Success>
    auto OnAnswer(QString failure, Success onSuccess, std::function<void()> onFailure = {});
    // The pages whose queries replace what the page shows: only the answer to the latest
    // query of a page may reach it.
    enum Page { kPageRoomSum, kPageRoomDaily, kPageMemberSum, kPageEnter, kPageLeave, kPageInviteRank, kPageCount };
    // OnAnswer for a page's query: the query takes the page's next tag, and its answer (or
    // failure) is dropped once a later query of the same page has been issued.
    template <typename Success>
    auto OnPageAnswer(Page page, QString failure, Success onSuccess, std::function<void()> onFailure);
    // Reports whose success needs nothing: a failure is only logged.
    static auto OnFailureLog(QString failure);
    // Shows the failure text as a tip when asked to.
    static std::function<void()> TipIf(bool show, const QString& text);
    // Two settings uploads in flight together may reach the server in either order. Once
    // the last of overlapping uploads is answered, the current settings go up once more,
    // alone, so that the server ends with the newest ones.
    void PushPluginCfg(const QJsonObject& cfg, std::function<void(int code, QString message)> done);
    // Reports kept for a group whose history the server has just removed (room empty: every
    // group) must not bring it back (CReportOutbox::ReportKind).
    static void DropKeptReports(const QString& room, int kind);
    static void MarkAdding(QHash<QString, int>& adding, const QStringList& rooms, int step);
    void QueryEnter(const QString& room, int type, const QDate& start, const QDate& end, const QPoint& pnt);
    void QueryLeave(const QString& room, int type, const QDate& start, const QDate& end, const QPoint& pnt);

    // Both history uploads, activity first.
    void StartHistoryUploads();
    // The answer to an upload batch: acceptance is announced, a failure logged.
    auto OnHistoryAnswer(QString failure, int batch, QString room, QString member = QString());

    QString m_curInviteRoom;
    QString m_curActiveRoom;
    int m_cfgInFlight = 0;
    bool m_memberCountBusy = false;
    QStringList m_memberCountWaiting;
    bool m_cfgOverlapped = false;
    quint64 m_pageTags[kPageCount] = {};
    // Groups whose addition is on its way, with how many requests carry each.
    QHash<QString, int> m_activeAdding;
    QHash<QString, int> m_inviteAdding;
};
