/*
 * Connects the pages, history readers and message counter to the statistics HTTP manager. Requests
 * go out through the CStatisticHttpMgr singleton. Answers come back through OnAnswer, which
 * ignores them once the facade is gone and logs failures; OnPageAnswer also drops answers
 * overtaken by a newer query from the same page. StartWork opens the report outbox and syncs the
 * settings, which leads to the monitored group lists and to the history uploads. The history
 * uploads run through signals and answer in the Uploading slots. Shared state covers pending group
 * additions, the settings push counters and the member count queue.
 */
#include "logicmgr.h"

#include "base/zstatlogging.h"
#include "config/plugincfgmgr.h"
#include "reportoutbox.h"
#include "statistichttpmgr.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QPointer>
#include <httptaskstatplugincfg.h>
#include <zuduvivo.h>

using namespace ServerConstants;

namespace {
// The host's tip kind for the facade's messages.
constexpr int kTipKind = 1;

// A missing or non-array data field gives an empty array, so the callers' loops run zero times.
QJsonArray DataArray(const QJsonObject& reply)
{
    return reply.value(QStringLiteral("data")).toArray();
}
} // namespace

CLogicMgr::CLogicMgr(QObject* parent) : QObject(parent)
{
    // The history readers and the message counter hand these over through queued signals.
    qRegisterMetaType<CLocalRoomDaily>("CLocalRoomDaily");
    qRegisterMetaType<QList<CLocalRoomDaily>>("QList<CLocalRoomDaily>");
    qRegisterMetaType<CLocalMemberDaily>("CLocalMemberDaily");
    qRegisterMetaType<CLocalMemberDailyList>("CLocalMemberDailyList");
    qRegisterMetaType<QList<CLocalMemberDaily>>("QList<CLocalMemberDaily>");
    qRegisterMetaType<CLocalLeaveRoom>("CLocalLeaveRoom");
    qRegisterMetaType<QList<CLocalLeaveRoom>>("QList<CLocalLeaveRoom>");
    qRegisterMetaType<CLocalEnterRoom>("CLocalEnterRoom");
    qRegisterMetaType<QList<CLocalEnterRoom>>("QList<CLocalEnterRoom>");
    qRegisterMetaType<CLocalInviteDetail>("CLocalInviteDetail");
    qRegisterMetaType<QList<CLocalInviteDetail>>("QList<CLocalInviteDetail>");
    qRegisterMetaType<CLocalInviteRelation>("CLocalInviteRelation");
    qRegisterMetaType<QList<CLocalInviteRelation>>("QList<CLocalInviteRelation>");
    qRegisterMetaType<CLocalInviteSum>("CLocalInviteSum");
    qRegisterMetaType<QList<CLocalInviteSum>>("QList<CLocalInviteSum>");
    qRegisterMetaType<CLocalMemberMsgInfo>("CLocalMemberMsgInfo");
    qRegisterMetaType<QList<CLocalMemberMsgInfo>>("QList<CLocalMemberMsgInfo>");
}

CLogicMgr::~CLogicMgr()
{
    // At release the settings manager is destroyed first; do not bring it back to reset it.
    if (CPluginCfgMgr::Exists())
        ResetPluginCfg();
}

// Empty while no user is logged in. The adding and member count paths test this before they send
// anything.
QString CLogicMgr::UserWxid()
{
    return ZUdUvivo::Instance()->LoginUserID();
}

// Static, so the lambdas of OnFailureLog and PushPluginCfg can log without a live facade.
void CLogicMgr::LogFailure(const QString& text, const QString& message)
{
    qCDebug(lcServer) << "failed:" << text << message;
    ZUdUvivo::LogError(text + QLatin1Char(' ') + message);
}

// Returns a generic callback taking a code, a message and any further arguments. If the facade has
// been destroyed, nothing runs, not even the log. A nonzero code runs onFailure and then logs. A
// zero code passes the further arguments, such as a QJsonObject reply, to onSuccess, so
// onSuccess's parameters must match what the request passes.
template <typename Success>
auto CLogicMgr::OnAnswer(QString failure, Success onSuccess, std::function<void()> onFailure)
{
    QPointer<CLogicMgr> self(this);
    return [self, failure = std::move(failure), onSuccess = std::move(onSuccess),
            onFailure = std::move(onFailure)](int code, QString message, auto... rest) {
        if (!self)
            return;
        if (code != 0) {
            if (onFailure)
                onFailure();
            LogFailure(failure, message);
            return;
        }
        onSuccess(std::move(rest)...);
    };
}

template <typename Success>
auto CLogicMgr::OnPageAnswer(Page page, QString failure, Success onSuccess, std::function<void()> onFailure)
{
    // Each page keeps a counter, and each query takes the next value. If queries 1 and 2 of a page
    // are in flight, answer 1 finds the counter at 2 and is dropped, success or failure. OnAnswer
    // still logs a dropped failure.
    const quint64 tag = ++m_pageTags[page];
    // OnAnswer has made sure the facade still exists before either of these runs.
    auto latest = [this, page, tag]() {
        if (m_pageTags[page] == tag)
            return true;
        qCDebug(lcServer) << "page" << page << "answer" << tag << "dropped, latest" << m_pageTags[page];
        return false;
    };
    return OnAnswer(
        std::move(failure),
        [latest, onSuccess = std::move(onSuccess)](auto... values) {
            if (latest())
                onSuccess(std::move(values)...);
        },
        [latest, onFailure = std::move(onFailure)]() {
            if (latest() && onFailure)
                onFailure();
        });
}

// For fire-and-forget reports: only a nonzero code is logged, extra arguments are ignored, and no
// facade is captured, so it logs even after the facade is destroyed.
auto CLogicMgr::OnFailureLog(QString failure)
{
    return [failure = std::move(failure)](int code, QString message, auto...) {
        if (code != 0)
            LogFailure(failure, message);
    };
}

// An empty function means no tip. Callers test it before calling it.
std::function<void()> CLogicMgr::TipIf(bool show, const QString& text)
{
    if (!show)
        return {};
    return [text]() { ZUdUvivo::Instance()->ShowTipMsg(text, kTipKind, nullptr); };
}

void CLogicMgr::StartWork()
{
    // Reports an earlier run could not deliver go out again from here.
    CReportOutbox* outbox = CReportOutbox::Instance();
    if (!outbox->IsOpen())
        outbox->Open();
    // Runs after the outbox is open, because the settings path leads on to the group lists and
    // uploads that use it.
    SyncPluginCfg();
}

void CLogicMgr::StopWork()
{
    // Additions are counted afresh after a stop: one whose answer never came holds no place.
    m_activeAdding.clear();
    m_inviteAdding.clear();
    ResetPluginCfg();
}

// Configuration -------------------------------------------------------------------------

void CLogicMgr::PushPluginCfg(const QJsonObject& cfg, std::function<void(int, QString)> done)
{
    // Counts pushes in flight and records whether any overlapped. The re-push below happens only
    // when the last overlapping answer arrives. For example, push A, then push B while A is
    // pending: A's answer leaves 1 in flight and returns, and B's answer leaves 0 and pushes the
    // current settings once more. Its own outcome is only logged.
    if (m_cfgInFlight > 0)
        m_cfgOverlapped = true;
    ++m_cfgInFlight;
    QPointer<CLogicMgr> self(this);
    CStatisticHttpMgr::Instance()->SetPluginCfg(cfg, [self, done](int code, QString message) {
        if (!self)
            return;
        --self->m_cfgInFlight;
        // done runs before the re-push decision, and it does not run if the facade is gone.
        done(code, message);
        if (self->m_cfgInFlight > 0 || !self->m_cfgOverlapped)
            return;
        self->m_cfgOverlapped = false;
        self->PushPluginCfg(CPluginCfgMgr::Instance()->ToJson(), [](int code, QString message) {
            if (code != 0)
                LogFailure(Failure::SetCfg(), message);
        });
    });
}

// Success does nothing. On failure with bRestore, oldValues are reapplied locally and a tip is
// shown. Every failure is logged and reported through sgnSetPluginCfgFailed.
void CLogicMgr::SetPluginCfg(bool bRestore, const QMap<QString, QString>& oldValues)
{
    QPointer<CLogicMgr> self(this);
    PushPluginCfg(CPluginCfgMgr::Instance()->ToJson(), [self, bRestore, oldValues](int code, QString message) {
        if (code == 0 || !self)
            return;
        const QString text = Failure::SetCfg();
        if (bRestore) {
            CPluginCfgMgr::Instance()->ApplyChangeSet(oldValues);
            ZUdUvivo::Instance()->ShowTipMsg(text, kTipKind, nullptr);
        }
        LogFailure(text, message);
        emit self->sgnSetPluginCfgFailed();
    });
}

// Used when a local settings file exists. A failure is only logged, so the file, the invite group
// registration and the history uploads wait for a later sync.
void CLogicMgr::UploadPluginCfg()
{
    PushPluginCfg(CPluginCfgMgr::Instance()->ToJson(), OnAnswer(Failure::UploadCfg(), [this]() {
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        cfg->MoveCfgFileToLocal();
        emit sgnPluginCfgReady(true);
        // Registers the configured invite groups on the server without a tip. Groups already known
        // only have their settings refreshed.
        AddKboInviteRoomList(cfg->InviteRoomList(), false);
        StartHistoryUploads();
    }));
}

void CLogicMgr::DownloadPluginCfg()
{
    CStatisticHttpMgr::Instance()->GetPluginCfg(OnAnswer(Failure::DownloadCfg(), [this](QJsonObject reply) {
        CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
        const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
        // An empty data object is treated as a user without stored settings. Settings that
        // ParseCfg accepts are pushed back to the server.
        if (!data.isEmpty()) {
            if (cfg->ParseCfg(data))
                SetPluginCfg(false, QMap<QString, QString>());
        } else {
            cfg->ResetForNewUser();
        }
        emit sgnPluginCfgReady(false);
        DownloadAcviteRoomList();
        // History left by an earlier start (or an older file found now) is uploaded too;
        // without this a run cut short would never finish once the settings file is gone.
        StartHistoryUploads();
    }));
}

void CLogicMgr::SyncPluginCfg()
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    // A local file wins: it is loaded and uploaded. Otherwise the server's copy is downloaded.
    if (cfg->CfgFileExists()) {
        cfg->LoadCfgFile();
        UploadPluginCfg();
    } else {
        DownloadPluginCfg();
    }
}

void CLogicMgr::ResetPluginCfg()
{
    // Settings reset at a stop are never pushed.
    m_cfgOverlapped = false;
    // Clearing the overlap flag first means an answer still in flight will not push the reset
    // settings.
    CPluginCfgMgr::Instance()->Reset();
}

// Monitored groups ----------------------------------------------------------------------

void CLogicMgr::DownloadAcviteRoomList()
{
    // Group ids are deduplicated in first-seen order. The list replaces the configured one, then
    // member counts are reported for it.
    CStatisticHttpMgr::Instance()->GetActiveRoomList(
        UserWxid(), OnAnswer(Failure::ActiveRoomList(), [this](QJsonObject reply) {
            QStringList rooms;
            const QJsonArray data = DataArray(reply);
            for (const QJsonValue& value : data) {
                const QString room = value.toObject().value(QStringLiteral("group_wxid")).toString();
                if (!rooms.contains(room))
                    rooms.append(room);
            }
            CPluginCfgMgr::Instance()->SetActiveRoomList(rooms);
            SetKboActiveMemberCount(rooms);
        }));
}

// Reference counts per group: +1 when an addition is sent, -1 when it is answered. A group is
// removed at zero, so the hash holds only groups with additions pending. Two additions of a give
// 2, one answer leaves 1, and the second removes it.
void CLogicMgr::MarkAdding(QHash<QString, int>& adding, const QStringList& rooms, int step)
{
    for (const QString& room : rooms) {
        const int left = adding.value(room) + step;
        if (left > 0)
            adding.insert(room, left);
        else
            adding.remove(room);
    }
}

// Configured active groups plus pending ones not yet among them. For example, 3 active with a
// (already active) and b pending gives 4.
int CLogicMgr::ActiveRoomCountWithAdding() const
{
    const CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    int count = cfg->ActiveRoomCount();
    for (auto it = m_activeAdding.cbegin(); it != m_activeAdding.cend(); ++it)
        count += cfg->IsActiveRoom(it.key()) ? 0 : 1;
    return count;
}

// The same count for invite groups, using the configured invite list.
int CLogicMgr::InviteRoomCountWithAdding() const
{
    const CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    const QStringList configured = cfg->InviteRoomList();
    int count = configured.size();
    for (auto it = m_inviteAdding.cbegin(); it != m_inviteAdding.cend(); ++it)
        count += configured.contains(it.key()) ? 0 : 1;
    return count;
}

void CLogicMgr::AddKboActiveRoomList(const QStringList& rooms, bool bSetMemberCount, bool bShowTip)
{
    if (rooms.isEmpty())
        return;
    const QString failure = Failure::AddActiveRooms();
    // Without a user nothing is sent and no answer would ever end the addition.
    if (UserWxid().isEmpty())
        return;
    // Marked before the request, so the counts with adding include the groups while they are in
    // flight. Both answer paths unmark them.
    MarkAdding(m_activeAdding, rooms, 1);
    std::function<void()> onFailure = TipIf(bShowTip, failure);
    CStatisticHttpMgr::Instance()->AddActiveRoomList(
        UserWxid(), rooms, OnAnswer(failure, [this, rooms, bSetMemberCount]() {
            MarkAdding(m_activeAdding, rooms, -1);
            CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
            // The count before adding is passed with sgnKboActiveRoomListAdded.
            const int before = cfg->ActiveRoomCount();
            cfg->AddActiveRooms(rooms);
            SetPluginCfg(false, QMap<QString, QString>());
            emit sgnActiveRoomsChanged(rooms, QStringList());
            emit sgnKboActiveRoomListAdded(rooms, before);
            if (bSetMemberCount)
                SetKboActiveMemberCount(rooms);
        }, [this, rooms, onFailure]() {
            MarkAdding(m_activeAdding, rooms, -1);
            if (onFailure)
                onFailure();
        }));
}

void CLogicMgr::AddKboInviteRoomList(const QStringList& rooms, bool bShowTip)
{
    if (rooms.isEmpty())
        return;
    const QString failure = Failure::AddInviteRooms();
    // Without a user nothing is sent and no answer would ever end the addition.
    if (UserWxid().isEmpty())
        return;
    // Marked before the request and unmarked on either answer, as for active groups.
    MarkAdding(m_inviteAdding, rooms, 1);
    std::function<void()> onFailure = TipIf(bShowTip, failure);
    CStatisticHttpMgr::Instance()->AddInviteRoomList(
        UserWxid(), rooms, OnAnswer(failure, [this, rooms]() {
            MarkAdding(m_inviteAdding, rooms, -1);
            // Only groups missing from the local invite list are added, then the settings are
            // pushed.
            CPluginCfgMgr::Instance()->AddMissingInviteRooms(rooms);
            SetPluginCfg(false, QMap<QString, QString>());
            emit sgnInviteRoomsChanged(rooms, QStringList());
            emit sgnKboInviteRoomListAdded(rooms);
        }, [this, rooms, onFailure]() {
            MarkAdding(m_inviteAdding, rooms, -1);
            if (onFailure)
                onFailure();
        }));
}

void CLogicMgr::DelKboActiveRoom(const QString& room)
{
    // On success, outbox reports of the activity kind kept for this group are dropped before the
    // group leaves the settings. A failure is only logged.
    CStatisticHttpMgr::Instance()->DeleteActiveRoom(UserWxid(), room, OnAnswer(Failure::DelActiveRoom(), [this, room]() {
        DropKeptReports(room, CReportOutbox::kActivityReports);
        CPluginCfgMgr::Instance()->RemoveActiveRoom(room);
        SetPluginCfg(false, QMap<QString, QString>());
        emit sgnActiveRoomsChanged(QStringList(), {room});
        emit sgnKboActiveRoomDeleted(room);
    }));
}

void CLogicMgr::DelKboActiveRooms(const QStringList& rooms)
{
    // One request per group, each answered and logged on its own.
    for (const QString& room : rooms)
        DelKboActiveRoom(room);
}

void CLogicMgr::DelKboInviteRoom(const QString& room)
{
    // The invite counterpart: kept invite reports for the group are dropped, the group leaves the
    // settings, and the settings are pushed.
    CStatisticHttpMgr::Instance()->DeleteInviteRoom(UserWxid(), room, OnAnswer(Failure::DelInviteRoom(), [this, room]() {
        DropKeptReports(room, CReportOutbox::kInviteReports);
        CPluginCfgMgr::Instance()->RemoveInviteRoom(room);
        SetPluginCfg(false, QMap<QString, QString>());
        emit sgnInviteRoomsChanged(QStringList(), {room});
        emit sgnKboInviteRoomDeleted(room);
    }));
}

void CLogicMgr::ClearKboInviteRoomList()
{
    // On success, the outbox's invite reports are dropped and the clear is signalled. The local
    // invite list is not changed here.
    CStatisticHttpMgr::Instance()->ClearInviteRoomList(
        UserWxid(), OnAnswer(Failure::ClearInvite(), [this]() {
            DropKeptReports(QString(), CReportOutbox::kInviteReports);
            emit sgnKboInviteRoomListCleared();
        }));
}

void CLogicMgr::ClearKboInviteData(const QString& room)
{
    CStatisticHttpMgr::Instance()->ClearInviteData(
        UserWxid(), room, OnAnswer(Failure::ClearInvite(), [this, room]() {
            DropKeptReports(room, CReportOutbox::kInviteReports);
            emit sgnKboInviteDataCleared(room);
        }));
}

// Checks Exists first, so a missing outbox is skipped rather than used.
void CLogicMgr::DropKeptReports(const QString& room, int kind)
{
    if (CReportOutbox::Exists())
        CReportOutbox::Instance()->DropGroup(room, CReportOutbox::ReportKind(kind));
}

// Reports of events ---------------------------------------------------------------------

void CLogicMgr::SetKboActiveMemberCount(const QStringList& rooms)
{
    // Without a user nothing is sent, and no answer would ever free the next report.
    if (rooms.isEmpty() || UserWxid().isEmpty())
        return;
    // The server keeps the last count it receives, and two reports on the wire may arrive in
    // either order: one report at a time, and what comes meanwhile goes next, counted afresh.
    if (m_memberCountBusy) {
        // Groups arriving while a report is on the wire are queued once each. For example, a then
        // b, a while busy queue b, a.
        for (const QString& room : rooms) {
            if (!m_memberCountWaiting.contains(room))
                m_memberCountWaiting.append(room);
        }
        return;
    }
    m_memberCountBusy = true;
    QPointer<CLogicMgr> self(this);
    const auto logFailure = OnFailureLog(Failure::MemberCount());
    CStatisticHttpMgr::Instance()->SetActiveMemberCount(
        UserWxid(), rooms, [self, logFailure](int code, QString message, QJsonObject reply) {
            // Logged before the facade check, so a failure is recorded even after the facade is
            // gone. The busy flag clears on failure as well as on success.
            logFailure(code, message, reply);
            if (!self)
                return;
            self->m_memberCountBusy = false;
            // The queue is copied and cleared before the call. An empty queue returns at once; a
            // non-empty one becomes the next report.
            const QStringList waiting = self->m_memberCountWaiting;
            self->m_memberCountWaiting.clear();
            self->SetKboActiveMemberCount(waiting);
        });
}

void CLogicMgr::SetKboActiveEnterRoom(const QString& room, const QString& inviter, const QString& member)
{
    // An incomplete event is dropped without a request or a log.
    if (room.isEmpty() || inviter.isEmpty() || member.isEmpty())
        return;
    CStatisticHttpMgr::Instance()->SetActiveEnterRoom(UserWxid(), room, inviter, member,
                                                      OnFailureLog(Failure::ActiveEnter()));
}

void CLogicMgr::SetKboInviteEnterRoom(const QString& room, const QString& inviter, const QString& member)
{
    if (room.isEmpty() || inviter.isEmpty() || member.isEmpty())
        return;
    CStatisticHttpMgr::Instance()->SetInviteEnterRoom(UserWxid(), room, inviter, member,
                                                      OnFailureLog(Failure::InviteEnter()));
}

qint64 CLogicMgr::KeepKboInviteEnterRoom(const QString& room, const QString& inviter, const QString& member)
{
    // Returns 0 when the outbox is missing or closed. SendKeptReport treats 0 as nothing kept.
    if (!CReportOutbox::Exists() || !CReportOutbox::Instance()->IsOpen())
        return 0;
    return CStatisticHttpMgr::Instance()->KeepInviteEnterRoom(UserWxid(), room, inviter, member);
}

void CLogicMgr::SendKeptReport(qint64 outboxId)
{
    if (outboxId == 0)
        return;
    // A warning only: a dropped group or a closed outbox can leave an id with no report behind it.
    if (!CReportOutbox::Exists() || !CReportOutbox::Instance()->Send(outboxId))
        qCWarning(lcServer) << "kept report" << outboxId << "no longer in the outbox";
}

void CLogicMgr::SetActiveLeaveRoom(const QString& room, const QString& member)
{
    if (room.isEmpty() || member.isEmpty())
        return;
    // The nickname is looked up in this group at send time and sent with the departure.
    const QString name = ZUdUvivo::Instance()->NickName(member, room);
    CStatisticHttpMgr::Instance()->SetActiveLeaveRoom(UserWxid(), room, member, name,
                                                      OnFailureLog(Failure::ActiveLeave()));
}

void CLogicMgr::SetActiveLeaveRooms(const QString& room, const QStringList& members)
{
    if (room.isEmpty() || members.isEmpty())
        return;
    // One request per member, each logged on its own failure.
    for (const QString& member : members)
        SetActiveLeaveRoom(room, member);
}

void CLogicMgr::OnActiveMemberMsgSending(QDate dateMsg, QList<CLocalMemberMsgInfo> listDatas)
{
    // Slot for the message counter. A failure is only logged, and nothing is kept for a later
    // retry here.
    CStatisticHttpMgr::Instance()->SetActiveMsgInfo(UserWxid(), dateMsg, listDatas, OnFailureLog(Failure::MemberMsg()));
}

void CLogicMgr::OnActiveRoomsAdding(QStringList listRooms)
{
    // Groups found by the message counter also report their member counts, without a tip on
    // failure.
    AddKboActiveRoomList(listRooms, true, false);
}

// Queries -------------------------------------------------------------------------------

void CLogicMgr::GetKboActiveRoomSumDatas(int type, const QDate& start, const QDate& end, const QString& order)
{
    // Page-tagged, so only the newest summary query of the page reaches sgnKboActiveRoomSumQueryed
    // or its failure signal.
    CStatisticHttpMgr::Instance()->GetActiveSumData(
        UserWxid(), type, start, end, order,
        OnPageAnswer(kPageRoomSum, Failure::RoomSum(), [this](QJsonObject reply) {
            emit sgnKboActiveRoomSumQueryed(CActiveRoomSum::ListFromAnswer(DataArray(reply)));
        }, [this]() { emit sgnKboActiveRoomSumFailed(); }));
}

void CLogicMgr::GetKboActiveRoomDailyDatas(const QDate& start, const QDate& end, int sortMode,
                                           const QString& groupName, int page, int pageSize)
{
    CStatisticHttpMgr::Instance()->GetActiveDailyData(
        UserWxid(), start, end, sortMode, groupName, page, pageSize,
        OnPageAnswer(kPageRoomDaily, Failure::RoomDaily(), [this](QJsonObject reply) {
            const QJsonObject pager = reply.value(QStringLiteral("pager")).toObject();
            // page and numPages come from pager. A missing pager gives 0 for both through toInt.
            emit sgnKboActiveRoomDailyQueryed(CActiveDailySum::ListFromAnswer(DataArray(reply)),
                                              pager.value(QStringLiteral("page")).toInt(),
                                              pager.value(QStringLiteral("numPages")).toInt());
        }, [this]() { emit sgnKboActiveRoomDailyFailed(); }));
}

void CLogicMgr::GetKboActiveOverviewSum(const QDate& start, const QDate& end)
{
    // Not page-tagged: every answer is emitted, with start and end echoed so the receiver can
    // match it to its request.
    CStatisticHttpMgr::Instance()->GetActiveSumData(
        UserWxid(), ServerConstants::kRangeDate, start, end, QString(),
        OnAnswer(Failure::RoomSum(), [this, start, end](QJsonObject reply) {
            emit sgnKboActiveOverviewSumQueryed(start, end, CActiveRoomSum::ListFromAnswer(DataArray(reply)));
        }, [this, start, end]() { emit sgnKboActiveOverviewFailed(start, end); }));
}

void CLogicMgr::GetKboActiveOverviewDays(const QDate& start, const QDate& end, int page, int pageSize)
{
    // Days are ordered with kDailyByDate and no group name filter. Each answer carries its range,
    // as with the overview sums.
    CStatisticHttpMgr::Instance()->GetActiveDailyData(
        UserWxid(), start, end, ServerConstants::kDailyByDate, QString(), page, pageSize,
        OnAnswer(Failure::RoomDaily(), [this, start, end](QJsonObject reply) {
            const QJsonObject pager = reply.value(QStringLiteral("pager")).toObject();
            emit sgnKboActiveOverviewDaysQueryed(start, end, CActiveDailySum::ListFromAnswer(DataArray(reply)),
                                                 pager.value(QStringLiteral("page")).toInt(),
                                                 pager.value(QStringLiteral("numPages")).toInt());
        }, [this, start, end]() { emit sgnKboActiveOverviewFailed(start, end); }));
}

void CLogicMgr::GetKboActiveMemberDatas(const QString& room, int type, const QDate& start, const QDate& end,
                                        const QString& order)
{
    // The group travels with both signals, so the receiver can tell whose members arrived.
    CStatisticHttpMgr::Instance()->GetActiveMemberData(
        UserWxid(), room, type, start, end, order,
        OnPageAnswer(kPageMemberSum, Failure::MemberSum(), [this, room](QJsonObject reply) {
            emit sgnKboActiveMemberSumQueryed(CActiveMemberSum::ListFromAnswer(room, DataArray(reply)));
        }, [this, room]() { emit sgnKboActiveMemberSumFailed(room); }));
}

void CLogicMgr::QueryEnter(const QString& room, int type, const QDate& start, const QDate& end, const QPoint& pnt)
{
    CStatisticHttpMgr::Instance()->GetActiveEnterInfo(
        UserWxid(), room, type, start, end,
        OnPageAnswer(kPageEnter, Failure::EnterList(), [this, room, pnt](QJsonObject reply) {
            // The set collapses repeated member ids. The detail list is emitted before the set.
            QSet<QString> members;
            const QJsonArray data = DataArray(reply);
            for (const QJsonValue& value : data)
                members.insert(value.toObject().value(QStringLiteral("member_wxid")).toString());
            emit sgnKboActiveEnterDetailsQueryed(room, CActiveEnterMemberInfo::ListFromAnswer(room, data), pnt);
            emit sgnKboActiveEnterQueryed(room, members, pnt);
        }, [this, room, pnt]() { emit sgnKboActiveEnterFailed(room, pnt); }));
}

void CLogicMgr::QueryLeave(const QString& room, int type, const QDate& start, const QDate& end, const QPoint& pnt)
{
    CStatisticHttpMgr::Instance()->GetActiveLeaveInfo(
        UserWxid(), room, type, start, end,
        OnPageAnswer(kPageLeave, Failure::LeaveList(), [this, room, pnt](QJsonObject reply) {
            // Page-tagged like the join query, so a later leave query for any group replaces an
            // earlier one.
            emit sgnKboActiveLeaveQueryed(room, CActiveLeaveMemberInfo::ListFromAnswer(room, DataArray(reply)), pnt);
        }, [this, room, pnt]() { emit sgnKboActiveLeaveFailed(room, pnt); }));
}

void CLogicMgr::GetKboActiveEnterAllDatas(const QString& room, const QPoint& pnt)
{
    // The all-time queries pass null dates with kRangeAll; the range queries use kRangeDate.
    QueryEnter(room, kRangeAll, QDate(), QDate(), pnt);
}

void CLogicMgr::GetKboActiveEnterRangeDatas(const QString& room, const QDate& start, const QDate& end,
                                            const QPoint& pnt)
{
    QueryEnter(room, kRangeDate, start, end, pnt);
}

void CLogicMgr::GetKboActiveLeaveAllDatas(const QString& room, const QPoint& pnt)
{
    QueryLeave(room, kRangeAll, QDate(), QDate(), pnt);
}

void CLogicMgr::GetKboActiveLeaveRangeDatas(const QString& room, const QDate& start, const QDate& end,
                                            const QPoint& pnt)
{
    QueryLeave(room, kRangeDate, start, end, pnt);
}

void CLogicMgr::GetKboInviteRank(const QString& room, const QString& member, bool bIsFromUI)
{
    // Passes null start and end dates to the ranged overload.
    GetKboInviteRank(room, member, bIsFromUI, QDate(), QDate());
}

void CLogicMgr::GetKboInviteRank(const QString& room, const QString& member, bool bIsFromUI, const QDate& start,
                                 const QDate& end)
{
    // With an empty room, RankFromAnswer merges each inviter's lines across groups before ranking.
    auto onSuccess = [this, room, member, bIsFromUI](QJsonObject reply) {
        const QJsonArray data = DataArray(reply);
        // The invitees shown are the page's: an encouragement's or a command's all-time
        // answer must not replace those of the page's range.
        if (bIsFromUI)
            emit sgnKboInviteRankAnswered(room, data);
        emit sgnKboInviteResultQueryed(room, member, bIsFromUI, InviteResult::RankFromAnswer(room, data));
    };
    auto onFailure = [this, room, member, bIsFromUI]() { emit sgnKboInviteRankFailed(room, member, bIsFromUI); };
    CStatisticHttpMgr* http = CStatisticHttpMgr::Instance();
    // Only the page replaces its rank; the encouragements and commands each want their answer.
    if (bIsFromUI)
        http->GetInviteRank(UserWxid(), room, QString(),
                            OnPageAnswer(kPageInviteRank, Failure::InviteRank(), onSuccess, onFailure), start, end);
    else
        http->GetInviteRank(UserWxid(), room, QString(), OnAnswer(Failure::InviteRank(), onSuccess, onFailure), start,
                            end);
}

// Current groups ------------------------------------------------------------------------

void CLogicMgr::SetCurInviteRoom(const QString& room)
{
    m_curInviteRoom = room;
    emit sgnCurInviteRoomChanged(room);
}

void CLogicMgr::SetCurActiveRoom(const QString& room)
{
    m_curActiveRoom = room;
    emit sgnCurActiveRoomChanged(room);
}

// Usage report --------------------------------------------------------------------------

void CLogicMgr::PutStatData()
{
    // One usage record, with members read from an application property, or empty text when no
    // application instance exists.
    QJsonObject record;
    record.insert(QStringLiteral("module"), 109);
    record.insert(QStringLiteral("field"), QStringLiteral("active_user_num"));
    record.insert(QStringLiteral("num"), 1);
    const QCoreApplication* app = QCoreApplication::instance();
    record.insert(QStringLiteral("members"), app ? app->property("kbo.share.8").toString() : QString());

    // The task is created without a parent and handed to the HTTP manager. A failure is logged
    // with its code and message.
    auto* task = new CHttpTaskStatPluginCfg(nullptr);
    task->SetStatData(QJsonArray{record});
    task->SetCallback([](int code, QString message) {
        if (code != 0)
            ZUdUvivo::LogError(QStringLiteral("上报数据统计的统计数据 errcode:%1,errMsg:%2").arg(code).arg(message));
    });
    CStatisticHttpMgr::Instance()->AddTask(task);
}

// History upload ------------------------------------------------------------------------

void CLogicMgr::StartHistoryUploads()
{
    // Only signals are sent. The readers answer through the Uploading slots below, active history
    // first.
    StartActiveHistoryUpload();
    StartInviteHistoryUpload();
}

void CLogicMgr::StartActiveHistoryUpload()
{
    emit sgnHistoryUploadStarting(kHistoryActive);
}

void CLogicMgr::StartInviteHistoryUpload()
{
    emit sgnHistoryUploadStarting(kHistoryInvite);
}

// Success emits sgnHistoryBatchAccepted with the batch kind, group and member. A failure is only
// logged, so the batch is not marked accepted.
auto CLogicMgr::OnHistoryAnswer(QString failure, int batch, QString room, QString member)
{
    return OnAnswer(std::move(failure), [this, batch, room, member](QJsonObject) {
        emit sgnHistoryBatchAccepted(batch, room, member);
    });
}

// One group's daily rows per request, accepted as a kRatchRoomDaily batch for that group.
void CLogicMgr::OnRoomDailysUploading(QString strRoomWxid, QList<CLocalRoomDaily> listDatas)
{
    CStatisticHttpMgr::Instance()->UploadActiveRoomDailyData(
        UserWxid(), strRoomWxid, listDatas, OnHistoryAnswer(Failure::HistoryRoomDaily(), kBatchRoomDaily, strRoomWxid));
}

void CLogicMgr::OnMemberDailysUploading(QString strRoomWxid, QString strMemberWxid,
                                        CLocalMemberDailyList memberDatas)
{
    // One member's days per request. The member is passed to the accepted signal so only that
    // member's batch is marked.
    CStatisticHttpMgr::Instance()->UploadActiveMemberDailyData(
        UserWxid(), strRoomWxid, memberDatas,
        OnHistoryAnswer(Failure::HistoryMemberDaily(), kBatchMemberDaily, strRoomWxid, strMemberWxid));
}

void CLogicMgr::OnLeaveUploading(QString strRoomWxid, QList<CLocalLeaveRoom> listDatas)
{
    CStatisticHttpMgr::Instance()->UploadActiveLeaveData(
        UserWxid(), strRoomWxid, listDatas, OnAnswer(Failure::HistoryLeave(), [this, strRoomWxid, listDatas](QJsonObject) {
            // The rows sent, not the group's: a batch may be one piece of a larger group.
            emit sgnLeaveBatchAccepted(strRoomWxid, listDatas);
        }));
}

void CLogicMgr::OnEnterUploading(QString strRoomWxid, QList<CLocalEnterRoom> listDatas)
{
    CStatisticHttpMgr::Instance()->UploadActiveEnterData(
        UserWxid(), strRoomWxid, listDatas, OnAnswer(Failure::HistoryEnter(), [this, strRoomWxid, listDatas](QJsonObject) {
            // The sent rows, each with its iRowId, are returned so that exactly those rows can be
            // removed.
            emit sgnEnterBatchAccepted(strRoomWxid, listDatas);
        }));
}

void CLogicMgr::OnInviteRelationUploading(QString strRoomWxid, QList<CLocalInviteRelation> listDatas)
{
    // Invite relations, details and sums each answer as their own batch kind for the group.
    CStatisticHttpMgr::Instance()->UploadInviteRelationData(
        UserWxid(), strRoomWxid, listDatas,
        OnHistoryAnswer(Failure::HistoryInviteRelation(), kBatchInviteRelation, strRoomWxid));
}

void CLogicMgr::OnInviteDetailUploading(QString strRoomWxid, QList<CLocalInviteDetail> listDatas)
{
    CStatisticHttpMgr::Instance()->UploadInviteDetailData(
        UserWxid(), strRoomWxid, listDatas,
        OnHistoryAnswer(Failure::HistoryInviteDetail(), kBatchInviteDetail, strRoomWxid));
}

void CLogicMgr::OnInviteSumUploading(QString strRoomWxid, QList<CLocalInviteSum> listDatas)
{
    CStatisticHttpMgr::Instance()->UploadInviteSumData(
        UserWxid(), strRoomWxid, listDatas, OnHistoryAnswer(Failure::HistoryInviteSum(), kBatchInviteSum, strRoomWxid));
}
