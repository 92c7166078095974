#pragma once

#include "base/singleton.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QTimer;

// Live reports that have not been answered yet, in one SQLite file in the user's data
// directory. A report is written here before its request goes out and removed when the
// server accepts it (or refuses its data); everything else is sent again later under the
// same idempotency key, also after a restart, so each report counts once.
//
// Bounded, on every retry pass (each 15 s and at a start): at most kMaxReports rows (the
// oldest go first) and nothing older than kMaxAge, since the server remembers a key for 24
// hours and a report resent after that could count twice. Both drops are written to the
// host's error log. GUI thread only.
class CReportOutbox : public QObject, public CSingleton<CReportOutbox>
{
    Q_OBJECT
    friend class CSingleton<CReportOutbox>;

public:
    static constexpr int kMaxReports = 20000;
    static constexpr qint64 kMaxAgeSecs = 23 * 3600;
    static constexpr int kFirstRetrySecs = 30;
    static constexpr int kLastRetrySecs = 15 * 60;
    static constexpr int kRetryBatch = 50;
    static constexpr int kRetryTimerMs = 15000;
    // The refusal of a report's data: sending it again would not help.
    static constexpr int kRefusedCode = 40001;

    static QString DefaultPath();

    // Opens (or creates) the file and sends what an earlier run left. False when the file
    // cannot be used; reports then go out without being kept.
    bool Open(const QString& filePath = DefaultPath());
    void Close();
    bool IsOpen() const { return !m_connection.isEmpty(); }

    // Keeps a report about to be sent; returns its id, or 0 when it could not be kept.
    qint64 Keep(const QString& path, const QString& body, const QString& key, const QString& failureText);
    // Sends a report kept earlier and not sent yet (its sender held it back) now, as a
    // retry would; false when it is not in the outbox.
    bool Send(qint64 id);
    // The answer to a report: accepted or refused reports leave, others wait for a retry.
    void Settle(qint64 id, int code, const QString& message);
    // Settle of the kept report id, for a report's callback; does nothing once the outbox is gone.
    std::function<void(int code, QString message)> SettleOf(qint64 id);
    // Sends again what is due at now (bounded per call); the retry timer calls it.
    void Retry(const QDateTime& now);

    // The two kinds of live reports a group is monitored for.
    enum ReportKind { kActivityReports, kInviteReports };
    // Drops what is kept for a group no longer monitored for that kind (room empty: every
    // group): its reports leave, and its records leave the reports of several groups. A
    // report on its way still gets its answer. Returns the reports dropped or changed.
    int DropGroup(const QString& room, ReportKind kind);

    int Count() const;
    int InFlight() const { return m_inFlight.size(); }
    // Runs the event loop until no kept report waits for an answer or ms have passed.
    bool WaitSettled(int ms);

private:
    explicit CReportOutbox(QObject* parent = nullptr);
    ~CReportOutbox() override;

    void DropBeyondBounds(const QDateTime& now);
    // Counts the attempt, schedules the next and hands the report to the request queue.
    bool Issue(qint64 id, const QString& path, const QString& body, const QString& key, const QString& failure,
               int attempts, const QDateTime& now);
    void OnRetryTimer();

    QString m_connection;
    QSet<qint64> m_inFlight;
    QTimer* m_retryTimer = nullptr;
};
