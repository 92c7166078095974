/*
 * Captures invitations into the invitation groups and turns them into server reports and
 * encouragement posts. Each captured invitation is kept in the facade's outbox at once, queued in
 * m_queue, and scheduled for encouragement under its group-and-inviter key in m_encourage. Each
 * Tick sends one queued report and at most one rank query for a due encouragement, counting the
 * attempt in m_asked. The facade's answer posts the text, and a failure makes the key due again
 * until the attempts run out. The worker and the GUI thread share m_encourage and m_asked under
 * m_encourageLock, and settings reach the worker through a snapshot.
 */
#include "invitemsgthread.h"

#include "base/zstatlogging.h"
#include "config/plugincfgmgr.h"
#include "invitelogicmgr.h"
#include "server/logicmgr.h"

#include <QMutexLocker>
#include <qvnsendmsg.h>
#include <zuduvivo.h>

namespace {
// Keys join group and member with this separator; TakeDue splits on it and skips any key that does
// not give exactly two parts.
const QString kKeySeparator = QStringLiteral("__");

QString Key(const QString& room, const QString& member)
{
    return room + kKeySeparator + member;
}
} // namespace

// The current settings are taken at once, so TakeDue has a snapshot before any change signal
// arrives.
CInviteMsgThread::CInviteMsgThread(QObject* parent) : CWorkerThread(parent)
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    m_settings.Set(cfg->InviteSettings());
    connect(cfg, &CPluginCfgMgr::sgnInviteSettingsChanged, this, &CInviteMsgThread::SetSettings);
    ConnectRequests();
}

void CInviteMsgThread::SetSettings(std::shared_ptr<const CInviteSettings> settings)
{
    m_settings.Set(std::move(settings));
}

void CInviteMsgThread::ConnectRequests()
{
    // Emitted on the worker, run by the facade on its own thread.
    CLogicMgr* facade = CLogicMgr::Instance();
    // UniqueConnection lets Listen run this again without doubling each request.
    connect(this, &CInviteMsgThread::sgnInviteEnterReporting, facade, &CLogicMgr::SetKboInviteEnterRoom,
            Qt::UniqueConnection);
    connect(this, &CInviteMsgThread::sgnKeptReportSending, facade, &CLogicMgr::SendKeptReport,
            Qt::UniqueConnection);
    connect(this, &CInviteMsgThread::sgnInviteRankAsking, facade,
            qOverload<const QString&, const QString&, bool>(&CLogicMgr::GetKboInviteRank), Qt::UniqueConnection);
}

CInviteMsgThread::~CInviteMsgThread()
{
    Stop();
}

void CInviteMsgThread::Start()
{
    CWorkerThread::Start();
    Listen();
}

void CInviteMsgThread::Listen()
{
    ZUdUvivo* host = ZUdUvivo::Instance();
    // Old connections are removed first, so repeated Start or Listen calls leave one connection
    // per signal.
    disconnect(host, nullptr, this, nullptr);
    // Because the connection is queued, the handler runs from the event loop of this object's
    // thread, not inside the host's emit.
    connect(host, &ZUdUvivoPrivate::sgnRoomMemdetailIncrease, this, &CInviteMsgThread::OnRoomMemdetailIncrease,
            Qt::QueuedConnection);
    CLogicMgr* facade = CLogicMgr::Instance();
    disconnect(facade, nullptr, this, nullptr);
    connect(facade, &CLogicMgr::sgnKboInviteResultQueryed, this, &CInviteMsgThread::OnKboInviteResultQueryed);
    connect(facade, &CLogicMgr::sgnKboInviteRankFailed, this, &CInviteMsgThread::OnKboInviteRankFailed);
    // The requests are connected again in case a new facade was made since construction;
    // UniqueConnection prevents duplicates otherwise.
    ConnectRequests();
}

void CInviteMsgThread::Stop()
{
    CWorkerThread::Stop();
    disconnect(ZUdUvivo::Instance(), nullptr, this, nullptr);
    if (CLogicMgr::Exists())
        disconnect(CLogicMgr::Instance(), nullptr, this, nullptr);
    // The worker has ended. Left here, the invitations would go out at the next start,
    // perhaps under another account; their kept reports name this one.
    const QList<CInviteEnterInfo> queued = m_queue.TakeAll();
    // Report calls the facade directly, since the worker that would emit the signals has ended.
    if (!queued.isEmpty() && CLogicMgr::Exists()) {
        qCDebug(lcInvite) << "stop: handing on" << queued.size() << "invitations";
        for (const CInviteEnterInfo& info : qAsConst(queued))
            Report(info);
    }
    // Unposted encouragements and attempt counts are dropped under the lock that the worker also
    // takes.
    QMutexLocker locker(&m_encourageLock);
    if (!m_encourage.isEmpty())
        qCDebug(lcInvite) << "stop:" << m_encourage.size() << "encouragements not posted";
    m_encourage.clear();
    m_asked.clear();
}

void CInviteMsgThread::EmitReport(const CInviteEnterInfo& info)
{
    // A nonzero outbox id means the report was kept at capture, so only that kept copy is sent; 0
    // falls back to a fresh report.
    if (info.outbox_id != 0)
        emit sgnKeptReportSending(info.outbox_id);
    else
        emit sgnInviteEnterReporting(info.room_wxid, info.inviter_wxid, info.invitee_wxid);
}

void CInviteMsgThread::Report(const CInviteEnterInfo& info)
{
    CLogicMgr* facade = CLogicMgr::Instance();
    if (info.outbox_id != 0)
        facade->SendKeptReport(info.outbox_id);
    else
        facade->SetKboInviteEnterRoom(info.room_wxid, info.inviter_wxid, info.invitee_wxid);
}

int CInviteMsgThread::QueuedCount() const
{
    return m_queue.Count();
}

int CInviteMsgThread::PendingEncourageCount() const
{
    QMutexLocker locker(&m_encourageLock);
    return m_encourage.size();
}

void CInviteMsgThread::OnRoomMemdetailIncrease(QString strRoomWxid, QList<QVnRoomMemInfo> members)
{
    if (strRoomWxid.isEmpty() || members.isEmpty())
        return;
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    // Only configured groups count, and this match is case-sensitive.
    if (!cfg->InviteRoomList().contains(strRoomWxid))
        return;
    // The delay and the time are read once per batch, so every member in it shares them.
    const int delay = cfg->EncourageDelay(strRoomWxid);
    const QDateTime now = QDateTime::currentDateTime();
    ZUdUvivo* host = ZUdUvivo::Instance();
    CLogicMgr* facade = CLogicMgr::Instance();
    QList<CInviteEnterInfo> infos;
    for (const QVnRoomMemInfo& member : qAsConst(members)) {
        // Members without an inviter or an id are skipped; a batch where all are skipped queues
        // nothing.
        if (member.inviterWxid.isEmpty() || member.wxid.isEmpty())
            continue;
        CInviteEnterInfo info;
        info.room_wxid = strRoomWxid;
        info.delay_second = delay;
        info.inviter_wxid = member.inviterWxid;
        info.inviter_name = host->NickName(member.inviterWxid, QString());
        info.invitee_wxid = member.wxid;
        info.invitee_name = member.name;
        info.invite_time = now;
        // Kept now, not when a tick gets to it: a stop or a killed plugin loses nothing.
        info.outbox_id = facade->KeepKboInviteEnterRoom(strRoomWxid, member.inviterWxid, member.wxid);
        // Several invitees of one inviter share a single encouragement entry.
        Schedule(strRoomWxid, member.inviterWxid, now);
        infos.append(info);
    }
    if (infos.isEmpty())
        return;
    m_queue.Add(infos);
}

void CInviteMsgThread::Schedule(const QString& room, const QString& inviter, const QDateTime& time)
{
    if (room.isEmpty() || inviter.isEmpty())
        return;
    if (!CPluginCfgMgr::Instance()->IsEncourageOpen(room))
        return;
    if (CInviteLogicMgr::Instance()->IsEncourageBlocked(inviter))
        return;
    ZUdUvivo* host = ZUdUvivo::Instance();
    // The logged-in account and the group's owner are never encouraged.
    if (inviter == host->LoginUserID() || host->IsRoomOwner(inviter, room))
        return;
    QMutexLocker locker(&m_encourageLock);
    const QString key = Key(room, inviter);
    // An existing entry keeps the earlier time, so further invitations do not push the
    // encouragement back; for example, invitations at t=0 and t=5 with a 30 s delay are due at
    // t=30.
    const auto it = m_encourage.find(key);
    if (it == m_encourage.end())
        m_encourage.insert(key, time);
    else if (time < it.value())
        it.value() = time;
}

QPair<QString, QString> CInviteMsgThread::TakeDue(const QDateTime& now, const QSet<QString>& unreported)
{
    // The delay is read at due time, from the newest settings handed over.
    const std::shared_ptr<const CInviteSettings> settings = m_settings.Get();
    // Without settings, nothing is due.
    if (!settings)
        return {};
    QMutexLocker locker(&m_encourageLock);
    for (auto it = m_encourage.begin(); it != m_encourage.end(); ++it) {
        // With SkipEmptyParts, a key with an empty group or member splits into fewer parts and is
        // never taken.
        const QStringList parts = it.key().split(kKeySeparator, Qt::SkipEmptyParts);
        if (parts.size() != 2)
            continue;
        // The rank must already count the inviter's invitations, or the member may be missing
        // from it and the encouragement lost: wait a tick after the last of them went out.
        if (unreported.contains(it.key()))
            continue;
        // For example, an entry at t=0 with a 30 s group delay is skipped at t=29 and taken at
        // t=30; retries stored at epoch 0 pass at once.
        if (it.value().secsTo(now) < settings->EncourageDelay(parts.at(0)))
            continue;
        // Returning straight after the erase means the invalidated iterator is never advanced and
        // only one encouragement is taken per tick.
        m_encourage.erase(it);
        return {parts.at(0), parts.at(1)};
    }
    return {};
}

void CInviteMsgThread::Tick(const QDateTime& now)
{
    CInviteEnterInfo info;
    // The report is taken before the rest are read, so the key set covers both the report sent now
    // and those still queued.
    const bool taken = m_queue.TakeFirst(&info);
    QSet<QString> unreported;
    const QList<CInviteEnterInfo> queued = m_queue.Items();
    for (const CInviteEnterInfo& later : queued)
        unreported.insert(Key(later.room_wxid, later.inviter_wxid));
    if (taken) {
        unreported.insert(Key(info.room_wxid, info.inviter_wxid));
        EmitReport(info);
    }

    const QPair<QString, QString> due = TakeDue(now, unreported);
    if (due.first.isEmpty() || due.second.isEmpty())
        return;
    {
        QMutexLocker locker(&m_encourageLock);
        // The first ask sets the count to 1, and each retry after a failure adds one.
        ++m_asked[Key(due.first, due.second)];
    }
    qCDebug(lcInvite) << "encouragement due for" << due.second << "in" << due.first;
    // false marks the query as not from the pages, so its answer posts a message instead of
    // filling the table.
    emit sgnInviteRankAsking(due.first, due.second, false);
}

void CInviteMsgThread::DropRoom(const QString& room)
{
    // An empty room matches every group.
    auto ofRoom = [&room](const QString& other) { return room.isEmpty() || other == room; };
    const int queued =
        m_queue.RemoveIf([&ofRoom](const CInviteEnterInfo& info) { return ofRoom(info.room_wxid); });
    QMutexLocker locker(&m_encourageLock);
    auto dropKeys = [&ofRoom](auto& map) {
        for (auto it = map.begin(); it != map.end();) {
            // The group is the part before the first separator.
            if (ofRoom(it.key().section(kKeySeparator, 0, 0)))
                it = map.erase(it);
            else
                ++it;
        }
    };
    dropKeys(m_encourage);
    dropKeys(m_asked);
    qCDebug(lcInvite) << "group" << room << "dropped:" << queued << "queued invitations";
}

QString CInviteMsgThread::EncourageText(const QString& room, const InviteResult& result)
{
    QString text = CPluginCfgMgr::Instance()->EncourageValue(room);
    // Each placeholder takes a figure from the result: the rank appears as NO. followed by the
    // number, and the nickname placeholder takes QVnSendMsg::atlistReplace while the member is
    // passed to SendRoomMsg.
    text.replace(QStringLiteral("[排行成绩]"), QStringLiteral("NO.%1").arg(result.rank));
    text.replace(QStringLiteral("[邀请总数]"), QString::number(result.invite_people_number));
    text.replace(QStringLiteral("[有效邀请数]"), QString::number(result.valid_people_number));
    text.replace(QStringLiteral("[昵称]"), QVnSendMsg::atlistReplace());
    return text;
}

void CInviteMsgThread::OnKboInviteResultQueryed(QString strRoomWxid, QString strMemberWxid, bool bIsFromUI,
                                                QList<InviteResult> listResults)
{
    // Only answers to encouragement queries are used; the pages' own queries are skipped.
    if (strRoomWxid.isEmpty() || strMemberWxid.isEmpty() || listResults.isEmpty() || bIsFromUI)
        return;
    {
        QMutexLocker locker(&m_encourageLock);
        // Any answer ends the attempt record, even one that lacks the member.
        m_asked.remove(Key(strRoomWxid, strMemberWxid));
    }
    for (const InviteResult& result : qAsConst(listResults)) {
        // Only the asked member's row is posted and the first match ends the loop; an empty text
        // posts nothing.
        if (result.member_wxid != strMemberWxid)
            continue;
        const QString text = EncourageText(strRoomWxid, result);
        if (!text.isEmpty())
            ZUdUvivo::Instance()->SendRoomMsg(strRoomWxid, text, {result.member_wxid});
        return;
    }
}

void CInviteMsgThread::OnKboInviteRankFailed(QString strRoomWxid, QString strMemberWxid, bool bIsFromUI)
{
    if (bIsFromUI || strRoomWxid.isEmpty() || strMemberWxid.isEmpty())
        return;
    // The encouragement is not given up on one failed query: it is due again at once, until
    // the attempts are used up.
    QMutexLocker locker(&m_encourageLock);
    const QString key = Key(strRoomWxid, strMemberWxid);
    const auto asked = m_asked.find(key);
    // A failure with no pending encouragement is ignored.
    if (asked == m_asked.end())
        return;
    // With a limit of 3, failures at counts 1 and 2 put the key back, and a failure after the
    // third ask gives up.
    if (asked.value() >= kMaxEncourageAttempts) {
        qCWarning(lcInvite) << "encouragement of" << strMemberWxid << "in" << strRoomWxid << "given up";
        m_asked.erase(asked);
        return;
    }
    // Epoch zero makes the key due at the next tick; an entry already scheduled by a newer
    // invitation is kept as it is.
    if (!m_encourage.contains(key))
        m_encourage.insert(key, QDateTime::fromSecsSinceEpoch(0));
}
