/*
 * Answers the command keyword in monitored groups across two threads. OnRecvMsg filters incoming
 * group messages and queues the matching commands. On the worker, Tick takes one command and
 * Process records its asker and emits a rank request to the facade. The facade's answer posts one
 * reply per waiting asker, and a failure drops the askers once no other query is pending for the
 * group. m_askers and m_queries are shared under m_pendingLock, and the worker reads settings only
 * through the m_settings snapshot.
 */
#include "invitequerythread.h"

#include "base/zstatlogging.h"
#include "config/plugincfgmgr.h"
#include "invitelogicmgr.h"
#include "server/logicmgr.h"

#include <QMutexLocker>
#include <algorithm>
#include <zuduvivo.h>

CInviteQueryThread::CInviteQueryThread(QObject* parent) : CWorkerThread(parent)
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    // The first snapshot comes from the manager; later ones arrive through SetSettings whenever
    // the manager reports a change.
    m_settings.Set(cfg->InviteSettings());
    connect(cfg, &CPluginCfgMgr::sgnInviteSettingsChanged, this, &CInviteQueryThread::SetSettings);
    ConnectRequests();
}

void CInviteQueryThread::SetSettings(std::shared_ptr<const CInviteSettings> settings)
{
    m_settings.Set(std::move(settings));
}

void CInviteQueryThread::ConnectRequests()
{
    // Emitted on the worker, run by the facade on its own thread.
    connect(this, &CInviteQueryThread::sgnInviteRankAsking, CLogicMgr::Instance(),
            qOverload<const QString&, const QString&, bool>(&CLogicMgr::GetKboInviteRank), Qt::UniqueConnection);
}

CInviteQueryThread::~CInviteQueryThread()
{
    Stop();
}

void CInviteQueryThread::Start()
{
    CWorkerThread::Start();
    Listen();
}

void CInviteQueryThread::Listen()
{
    ZUdUvivo* host = ZUdUvivo::Instance();
    connect(host, &ZUdUvivo::sgnRecvMsg, this, &CInviteQueryThread::OnRecvMsg, Qt::UniqueConnection);
    CLogicMgr* facade = CLogicMgr::Instance();
    // The answer connections carry no UniqueConnection, so any earlier ones from the facade are
    // removed first; calling Listen twice still yields one reply per answer.
    disconnect(facade, nullptr, this, nullptr);
    connect(facade, &CLogicMgr::sgnKboInviteResultQueryed, this, &CInviteQueryThread::OnKboInviteResultQueryed);
    connect(facade, &CLogicMgr::sgnKboInviteRankFailed, this, &CInviteQueryThread::OnKboInviteRankFailed);
    ConnectRequests();
}

void CInviteQueryThread::Stop()
{
    CWorkerThread::Stop();
    if (CLogicMgr::Exists())
        disconnect(CLogicMgr::Instance(), nullptr, this, nullptr);
    disconnect(ZUdUvivo::Instance(), nullptr, this, nullptr);
    // No answer reaches a stopped thread: commands and askers left here would be answered
    // after the next start, perhaps under another account.
    int dropped = 0;
    dropped += m_queue.TakeAll().size();
    QMutexLocker locker(&m_pendingLock);
    dropped += m_askers.size();
    m_askers.clear();
    m_queries.clear();
    if (dropped > 0)
        qCWarning(lcInvite) << "stop:" << dropped << "commands get no reply";
}

int CInviteQueryThread::QueuedCount() const
{
    return m_queue.Count();
}

int CInviteQueryThread::PendingAskerCount() const
{
    QMutexLocker locker(&m_pendingLock);
    return m_askers.size();
}

void CInviteQueryThread::OnRecvMsg(QVnRecvMsg msg)
{
    const QString room = msg.SendRoomId();
    if (room.isEmpty() || msg.MsgType() != QVnRecvMsg::TextMsg || !CInviteLogicMgr::Instance()->IsInviteRoom(room))
        return;
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    if (!cfg->IsCommandOpen(room) || cfg->CommandValue(room).isEmpty())
        return;
    QStringList ats = msg.AtUserList();
    // Mentions decide whether a message counts. With none it is accepted. With one, it is accepted
    // only when that mention is the logged-in account. Two or more are never accepted. So the
    // keyword after a mention of this account passes, while the same keyword after a mention of
    // another member is ignored.
    if (ats.size() >= 2)
        return;
    if (ats.size() == 1) {
        ats.removeAll(ZUdUvivo::Instance()->LoginUserID());
        if (!ats.isEmpty())
            return;
    }
    // Only the command itself waits for a tick: queuing every message of busy groups would
    // hold replies back for minutes and let the queue grow without bound.
    const QString text = CommandText(msg);
    if (text.isEmpty() || text != cfg->CommandValue(room))
        return;
    qCDebug(lcInvite) << "command from" << msg.SendUserId() << "in" << room;
    m_queue.Add({room, msg.SendUserId(), text});
}

QString CInviteQueryThread::CommandText(const QVnRecvMsg& msg)
{
    return ZUdUvivoPrivate::RemoveAtUserListFromMsg(msg.MsgText().trimmed(), msg.SendRoomId(), msg.AtUserList());
}

void CInviteQueryThread::Tick(const QDateTime& now)
{
    Q_UNUSED(now)
    QueuedCommand command;
    if (m_queue.TakeFirst(&command))
        Process(command);
}

void CInviteQueryThread::Process(const QueuedCommand& command)
{
    // The command may have changed since the message was queued.
    const std::shared_ptr<const CInviteSettings> settings = m_settings.Get();
    // With no snapshot yet, every command is dropped.
    if (!settings || command.text != settings->CommandValue(command.room))
        return;
    {
        QMutexLocker locker(&m_pendingLock);
        // A member asking again before the answer gets one reply, from the query already sent.
        const auto askers = m_askers.equal_range(command.room);
        if (std::find(askers.first, askers.second, command.asker) != askers.second)
            return;
        // The cap counts distinct askers of the group: the 51st waiting member is turned away
        // until an answer clears the list.
        if (m_askers.count(command.room) >= kMaxPendingAskers) {
            qCWarning(lcInvite) << "command of" << command.asker << "in" << command.room << "dropped:"
                                << kMaxPendingAskers << "askers wait already";
            return;
        }
        m_askers.insert(command.room, command.asker);
        // Each emitted request is counted so a failure can tell whether another request for the
        // group is still pending; two different askers before any answer make the count 2.
        ++m_queries[command.room];
    }
    // The empty member id and the false UI flag mark the request as a command's; the answer and
    // failure slots filter on exactly these values.
    emit sgnInviteRankAsking(command.room, QString(), false);
}

void CInviteQueryThread::OnKboInviteResultQueryed(QString strRoomWxid, QString strMemberWxid, bool bIsFromUI,
                                                  QList<InviteResult> listResults)
{
    if (strRoomWxid.isEmpty() || bIsFromUI)
        return;
    QMutexLocker locker(&m_pendingLock);
    // Only member-less answers end a command query, but any non-UI answer still serves the group's
    // waiting askers.
    if (strMemberWxid.isEmpty())
        EndQuery(strRoomWxid);
    qCDebug(lcInvite) << "rank answer for" << strRoomWxid << "askers" << m_askers.count(strRoomWxid);
    const QStringList askers = m_askers.values(strRoomWxid); // most recently added first
    if (askers.isEmpty())
        return;
    // All of the group's askers are answered from this one list and removed, so a second answer
    // for the same group finds none and returns early.
    m_askers.remove(strRoomWxid);
    // An empty list is a group without invitations yet: each asker hears there is no record.
    for (const QString& asker : askers)
        ZUdUvivo::Instance()->SendRoomMsg(strRoomWxid, ReplyText(strRoomWxid, asker, listResults), {asker});
}

void CInviteQueryThread::OnKboInviteRankFailed(QString strRoomWxid, QString strMemberWxid, bool bIsFromUI)
{
    // The pages' queries and the encouragement's (with a member) are not the commands'.
    if (strRoomWxid.isEmpty() || !strMemberWxid.isEmpty() || bIsFromUI)
        return;
    QMutexLocker locker(&m_pendingLock);
    // Another query for the group is still pending, so its answer will serve the askers.
    if (EndQuery(strRoomWxid) > 0)
        return;
    const int dropped = m_askers.remove(strRoomWxid);
    if (dropped > 0)
        qCWarning(lcInvite) << "rank query failed:" << dropped << "askers in" << strRoomWxid << "get no reply";
}

int CInviteQueryThread::EndQuery(const QString& room)
{
    // With a count of 2, the entry is kept and 1 is returned. With a count of 1, the entry is
    // erased and 0 is returned. An unknown group also gives 0.
    const auto it = m_queries.find(room);
    if (it == m_queries.end())
        return 0;
    if (--it.value() > 0)
        return it.value();
    m_queries.erase(it);
    return 0;
}

CInviteQueryThread::ReplySwitches CInviteQueryThread::SwitchesOf(const QString& room)
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    return {cfg->CommandDataIsRankNo(room), cfg->CommandDataIsValidCount(room), cfg->CommandDataIsTotalCount(room)};
}

QString CInviteQueryThread::ReplyText(const QString& room, const QString& asker, const QList<InviteResult>& results)
{
    ZUdUvivo* host = ZUdUvivo::Instance();
    const InviteResult* found = nullptr;
    // The asker is matched by id first, then by group nickname, then by own nickname. The first
    // row whose name equals a non-empty candidate wins, so members sharing a name both get the
    // earlier row.
    for (const InviteResult& r : results) {
        if (r.member_wxid == asker) {
            found = &r;
            break;
        }
    }
    const QString roomName = host->UserRoomName(room, asker);
    for (int pass = 0; !found && pass < 2; ++pass) {
        const QString name = pass == 0 ? roomName : host->UserInfo(asker).nickname;
        if (name.isEmpty())
            continue;
        for (const InviteResult& r : results) {
            if (r.member_name == name) {
                found = &r;
                break;
            }
        }
    }
    if (!found)
        return QStringLiteral("还没有找到与你相关的邀请记录,继续加油");
    // Each enabled switch appends one line after the header: the rank as NO.n, the total invited
    // people, and the valid people.
    const ReplySwitches switches = SwitchesOf(room);
    QString reply = QStringLiteral("你在当前群里的邀请统计如下");
    if (switches.rank)
        reply += QStringLiteral("\n排名：NO.%1").arg(found->rank);
    if (switches.people)
        reply += QStringLiteral("\n邀请总数：%1").arg(found->invite_people_number);
    if (switches.valid)
        reply += QStringLiteral("\n有效邀请数：%1").arg(found->valid_people_number);
    return reply;
}
