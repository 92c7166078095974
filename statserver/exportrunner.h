#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

class Clock;
class Storage;

// Background thread that claims waiting export jobs from the database (any instance may run
// any job), writes their CSV into the job row, and tidies expired idempotency answers.
class ExportRunner
{
public:
    ExportRunner(const QString& dbUrl, const Clock& clock);
    ~ExportRunner();
    ExportRunner(const ExportRunner&) = delete;
    ExportRunner& operator=(const ExportRunner&) = delete;

    static constexpr qint64 kClaimSeconds = 600;

    void start();
    void wake();
    void stop();

    // One pass over the waiting jobs; public so the benchmark and tests can drive it directly.
    static int runPending(Storage& db, const Clock& clock, const QString& runnerId);
    static QByteArray csvFor(Storage& db, const QString& wxid, const QString& paramsJson, const QDate& today);

private:
    void loop();

    QString m_url;
    const Clock& m_clock;
    QString m_id;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_wake = false;
    bool m_stopping = false;
};
