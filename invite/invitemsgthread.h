#pragma once

#include "base/lockedqueue.h"
#include "base/sharedsnapshot.h"
#include "base/workerthread.h"
#include "config/invitesettings.h"
#include "inviteenterinfo.h"
#include "server/inviteresult.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <qvnroommeminfo.h>

// Reports invitations of the invitation groups to the server, one a tick, and posts the
// encouragement message: some seconds after a member invited people, the member's rank is
// asked for and a text naming them is posted in the group.
class CInviteMsgThread : public CWorkerThread
{
    Q_OBJECT

public:
    // Encouragements whose rank query failed are asked again, at most this often in all.
    static constexpr int kMaxEncourageAttempts = 3;

    explicit CInviteMsgThread(QObject* parent = nullptr);
    ~CInviteMsgThread() override;

    // Starts the worker and listens to the host's joins and to the rank answers.
    void Start();
    // Listens without starting the worker (tests drive Tick themselves).
    void Listen();
    // Ends with nothing held: queued invitations are handed to the server at once (the
    // outbox keeps them until answered); encouragements not yet posted are dropped.
    void Stop();

    void Tick(const QDateTime& now) override;

    // A group no longer monitored for invitations, or whose invitations were cleared (empty:
    // every group): its queued invitations and its encouragements are dropped. GUI thread.
    void DropRoom(const QString& room);

    // The encouragement text for a result, placeholders filled; empty when the group has none.
    static QString EncourageText(const QString& room, const InviteResult& result);

    int QueuedCount() const;
    int PendingEncourageCount() const;

signals:
    // Reports one invitation; asks for a rank for an encouragement. Connected to the facade,
    // which runs them on its own thread.
    void sgnInviteEnterReporting(QString strRoomWxid, QString strInviterWxid, QString strInviteeWxid);
    // Sends the report kept in the outbox when the invitation was captured.
    void sgnKeptReportSending(qint64 outboxId);
    void sgnInviteRankAsking(QString strRoomWxid, QString strMemberWxid, bool bIsFromUI);

public slots:
    // The settings the worker reads from now on (connected to the settings manager).
    void SetSettings(std::shared_ptr<const CInviteSettings> settings);
    void OnRoomMemdetailIncrease(QString strRoomWxid, QList<QVnRoomMemInfo> members);
    void OnKboInviteResultQueryed(QString strRoomWxid, QString strMemberWxid, bool bIsFromUI,
                                  QList<InviteResult> listResults);
    void OnKboInviteRankFailed(QString strRoomWxid, QString strMemberWxid, bool bIsFromUI);

private:
    // The requests go to the facade; again after a new facade was made.
    void ConnectRequests();
    // Sends the report of one invitation from the worker: the kept one, else a new one.
    void EmitReport(const CInviteEnterInfo& info);
    // The same from the GUI thread (the stop), straight to the facade.
    static void Report(const CInviteEnterInfo& info);
    // Schedules the encouragement of (room, inviter) for an invitation at time.
    void Schedule(const QString& room, const QString& inviter, const QDateTime& time);
    // The first due encouragement, taken out of the map; empty when none is due.
    // Entries whose invitations are still queued or went out in this tick are not due yet.
    QPair<QString, QString> TakeDue(const QDateTime& now, const QSet<QString>& unreported);

    // The worker never reads the settings manager, whose records the GUI thread rebuilds.
    CSharedSnapshot<CInviteSettings> m_settings;
    CLockedQueue<CInviteEnterInfo> m_queue;
    mutable QMutex m_encourageLock;
    QMap<QString, QDateTime> m_encourage;
    // Rank queries sent for an encouragement and not answered yet, with the attempts made.
    QMap<QString, int> m_asked;
};
