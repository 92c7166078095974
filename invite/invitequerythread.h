#pragma once

#include "base/lockedqueue.h"
#include "base/workerthread.h"
#include "server/inviteresult.h"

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
    void OnRecvMsg(QVnRecvMsg msg);
    void OnKboInviteResultQueryed(QString strRoomWxid, QString strMemberWxid, bool bIsFromUI,
                                  QList<InviteResult> listResults);

private:
    // The rank requests go to the facade; again after a new facade was made.
    void ConnectRequests();
    void Process(const QVnRecvMsg& msg);
    // The text, trimmed and without its mentions, is the group's command.
    static bool IsCommand(const QVnRecvMsg& msg, const QString& command);

    CLockedQueue<QVnRecvMsg> m_queue;
    mutable QMutex m_pendingLock;
    QMultiMap<QString, QString> m_askers;
};
