#pragma once

#include "inviteresult.h"
#include "base/sharedsnapshot.h"
#include "base/workerthread.h"
#include "config/invitesettings.h"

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

public slots:
    // The settings the worker reads from now on (connected to the settings manager).
    void SetSettings(std::shared_ptr<const CInviteSettings> settings);
    void OnRecvMsg(QVnRecvMsg msg);
    void OnKboInviteResultQueryed(QString strRoomWxid, QString strMemberWxid, bool bIsFromUI,
                                  QList<InviteResult> listResults);

private:
    // A command message as accepted on the GUI thread: the worker needs no host call.
    struct QueuedCommand
    {
        QString room;
        QString asker;
        QString text; // trimmed, without its mentions
    };

    void Process(const QueuedCommand& command);
    // The text, trimmed and without its mentions.
    static QString CommandText(const QVnRecvMsg& msg);

    // The worker never reads the settings manager, whose records the GUI thread rebuilds.
    CSharedSnapshot<CInviteSettings> m_settings;
    mutable QMutex m_queueLock;
    QList<QueuedCommand> m_queue;
    mutable QMutex m_pendingLock;
    QMultiMap<QString, QString> m_askers;
};
