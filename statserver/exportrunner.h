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
// any job), streams their CSV into the database piece by piece, and tidies expired
// idempotency answers and export files. It reads on one connection inside one read
// transaction and writes on another, in short write transactions.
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

    // Bytes of CSV written to the store at a time.
    static constexpr int kChunkBytes = 256 * 1024;

    // One pass over the waiting jobs; public so the benchmark and tests can drive it directly.
    static int runPending(Storage& reader, Storage& writer, const Clock& clock, const QString& runnerId);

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
