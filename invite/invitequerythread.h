#pragma once

#include "base/lockedqueue.h"
#include "base/sharedsnapshot.h"
#include "base/workerthread.h"
#include "config/invitesettings.h"
#include "server/inviteresult.h"

#include <QHash>
#include <QList>
#include <QMultiMap>
#include <QMutex>
#include <qvnrecvmsg.h>

// Answers the command keyword in the invitation groups: a member who sends it gets their
// invitation figures posted in the group. One command is processed a tick; one rank answer
// for a group serves every member waiting in that group.
class CInviteQueryThread : public CWorkerThread
{
    Q_OBJECT

public:
    // Which lines a group's reply shows.
    struct ReplySwitches
    {
        bool rank = false;
        bool people = false; // stored as command_data_is_valid_count
        bool valid = false;  // stored as command_data_is_total_count
    };

    // Askers waiting for one group's rank list, at most; a member counts once.
    static constexpr int kMaxPendingAskers = 50;

    explicit CInviteQueryThread(QObject* parent = nullptr);
    ~CInviteQueryThread() override;

    void Start();
    void Stop();
    // Listens without starting the worker (tests drive Tick themselves).
    void Listen();

    void Tick(const QDateTime& now) override;

    static ReplySwitches SwitchesOf(const QString& room);
    static QString ReplyText(const QString& room, const QString& asker, const QList<InviteResult>& results);

    int QueuedCount() const;
    int PendingAskerCount() const;

signals:
    // Asks for a group's rank; connected to the facade, which runs it on its own thread.
    void sgnInviteRankAsking(QString strRoomWxid, QString strMemberWxid, bool bIsFromUI);

public slots:
    // The settings the worker reads from now on (connected to the settings manager).
    void SetSettings(std::shared_ptr<const CInviteSettings> settings);
    void OnRecvMsg(QVnRecvMsg msg);
    void OnKboInviteResultQueryed(QString strRoomWxid, QString strMemberWxid, bool bIsFromUI,
                                  QList<InviteResult> listResults);
    // A command's rank query failed: once no other is on its way for the group, its askers
    // are dropped (and logged) rather than served by some much later answer.
    void OnKboInviteRankFailed(QString strRoomWxid, QString strMemberWxid, bool bIsFromUI);

private:
    // A command message as accepted on the GUI thread: the worker needs no host call.
    struct QueuedCommand
    {
        QString room;
        QString asker;
        QString text; // trimmed, without its mentions
    };

    // The rank requests go to the facade; again after a new facade was made.
    void ConnectRequests();
    void Process(const QueuedCommand& command);
    // One command query of the group has been answered or has failed; the number still on
    // its way. Under the pending lock.
    int EndQuery(const QString& room);
    // The text, trimmed and without its mentions.
    static QString CommandText(const QVnRecvMsg& msg);

    // The worker never reads the settings manager, whose records the GUI thread rebuilds.
    CSharedSnapshot<CInviteSettings> m_settings;
    CLockedQueue<QueuedCommand> m_queue;
    mutable QMutex m_pendingLock;
    QMultiMap<QString, QString> m_askers;
    // Rank queries of commands on their way, per group.
    QHash<QString, int> m_queries;
};
