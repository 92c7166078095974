/*
 * Runs export jobs on one background thread. loop wakes on wake() or every two seconds, calls
 * runPending, then deletes expired idempotency rows and the pieces of expired exports. runPending
 * fails jobs left behind by a stopped runner, claims waiting jobs one at a time with a conditional
 * update, and runJob streams the DailyReport rows as CSV into export_chunks. Reads use one
 * connection inside a single read transaction, and writes use a second connection in short
 * transactions, so the file comes from one snapshot while its progress stays visible.
 */
#include "exportrunner.h"

#include "apierror.h"
#include "clock.h"
#include "dailyreport.h"
#include "exporthandler.h"
#include "router.h"
#include "storage.h"
#include "tokenstore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <chrono>

Q_LOGGING_CATEGORY(lcExport, "statserver.export")

namespace {

// Quotes a field that holds a comma, a quote or a line break and doubles its quotes, so a"b
// becomes "a""b"; other text is written unchanged.
QString csvField(const QString& s)
{
    if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n'))
        || s.contains(QLatin1Char('\r'))) {
        QString q = s;
        q.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    }
    return s;
}

} // namespace

ExportRunner::ExportRunner(const QString& dbUrl, const Clock& clock)
    : m_url(dbUrl), m_clock(clock), m_id(TokenStore::randomHex(8))
{
}

ExportRunner::~ExportRunner()
{
    stop();
}

void ExportRunner::start()
{
    m_thread = std::thread(&ExportRunner::loop, this);
}

void ExportRunner::wake()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wake = true;
    }
    m_cv.notify_one();
}

// The flag is set under the lock before the notify so the waiting loop cannot miss it. The
// joinable check lets the destructor call stop again after an earlier stop.
void ExportRunner::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_cv.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void ExportRunner::loop()
{
    Storage reader(m_url, QStringLiteral("statserver-export-read"));
    Storage writer(m_url, QStringLiteral("statserver-export-write"));
    try {
        reader.open();
        writer.open();
    } catch (const DbError& e) {
        qCWarning(lcExport) << "cannot open database:" << e.what();
        // Without both connections the thread ends, and this instance runs no exports.
        return;
    }
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Jobs queued by other instances are picked up on the periodic pass.
            m_cv.wait_for(lock, std::chrono::seconds(2), [this] { return m_stopping || m_wake; });
            if (m_stopping)
                break;
            // The wake flag is cleared under the lock, so a wake that arrives during a pass
            // triggers the next pass.
            m_wake = false;
        }
        try {
            runPending(reader, writer, m_clock, m_id);
            const qint64 now = m_clock.nowEpoch();
            writer.beginWrite();
            writer.exec(QStringLiteral("DELETE FROM idempotency WHERE created_epoch < ?"),
                        {now - Router::kIdempotencySeconds});
            writer.exec(QStringLiteral("DELETE FROM export_chunks WHERE task_id IN (SELECT task_id FROM export_jobs"
                                       " WHERE status = 1 AND ready_epoch < ?)"),
                        {now - ExportHandler::kLinkSeconds});
            writer.commit();
        } catch (const DbError& e) {
            // A failed pass is logged, and the loop tries again on the next wake or timeout.
            if (writer.inTransaction())
                writer.rollback();
            qCWarning(lcExport) << "export pass failed:" << e.what();
        }
    }
}

namespace {

void appendCsv(QByteArray& out, const DailyReport::Row& r)
{
    out += csvField(r.groupWxid).toUtf8();
    out += ',';
    out += Clock::dateText(r.date).toLatin1();
    // Columns follow the header written in runJob; the group name is not written.
    for (qint64 n : {r.memberNumber, r.inNumber, r.outNumber, r.talkNumber, r.talkPeopleNumber}) {
        out += ',';
        out += QByteArray::number(n);
    }
    out += '\n';
}

// Runs a few statements in one short write transaction.
template <typename F>
void write(Storage& db, F f)
{
    db.beginWrite();
    try {
        f();
        db.commit();
    } catch (...) {
        if (db.inTransaction())
            db.rollback();
        throw;
    }
}

// Streams one job's CSV into export_chunks; throws on failure (the reason for the log).
void runJob(Storage& reader, Storage& writer, const Clock& clock, const QString& taskId, const QString& wxid,
            const QString& paramsJson)
{
    const QJsonObject p = QJsonDocument::fromJson(paramsJson.toUtf8()).object();
    DailyReport::Query q;
    q.wxid = wxid;
    q.start = Clock::parseDate(p.value(QStringLiteral("start_date")).toString());
    q.end = Clock::parseDate(p.value(QStringLiteral("end_date")).toString());
    q.today = clock.today();
    q.nameFilter = p.value(QStringLiteral("group_name")).toString();
    q.orderField = p.value(QStringLiteral("order_field")).toString();
    q.desc = p.value(QStringLiteral("order_desc")).toBool();

    // Pieces left by an earlier run of the same task are removed first so that seq can restart at
    // 0.
    write(writer, [&] { writer.exec(QStringLiteral("DELETE FROM export_chunks WHERE task_id = ?"), {taskId}); });
    // One snapshot for the whole file; the writes go through the other connection.
    reader.beginRead();
    const qint64 total = DailyReport::count(reader, q);
    if (total > DailyReport::kMaxRows)
        throw std::runtime_error("the range holds more rows than an export may");
    QByteArray buf = "group_wxid,date,member_number,in_number,out_number,talk_number,talk_people_number\n";
    qint64 seq = 0, done = 0;
    auto flush = [&] {
        // Progress runs from 10, set at the claim, to 99 until the final write sets 100. Example:
        // 500 of 1000 rows gives 10 + 44 = 54. With no rows it is 99.
        const int percent = total > 0 ? int(10 + 89 * done / total) : 99;
        write(writer, [&] {
            writer.exec(QStringLiteral("INSERT INTO export_chunks (task_id, seq, data) VALUES (?, ?, ?)"),
                        {taskId, seq++, QString::fromUtf8(buf)});
            writer.exec(QStringLiteral("UPDATE export_jobs SET percent = ? WHERE task_id = ?"), {percent, taskId});
        });
        buf.clear();
    };
    DailyReport::stream(reader, q, 0, -1, [&](const DailyReport::Row& r) {
        appendCsv(buf, r);
        ++done;
        // A piece is written once the buffer reaches kChunkBytes, so a piece can exceed that size
        // by up to one row.
        if (buf.size() >= ExportRunner::kChunkBytes)
            flush();
        return true;
    });
    reader.commit();
    // Whatever remains in the buffer is written in the same transaction that marks the job ready
    // with a new file key. For an empty report that is the header alone.
    write(writer, [&] {
        writer.exec(QStringLiteral("INSERT INTO export_chunks (task_id, seq, data) VALUES (?, ?, ?)"),
                    {taskId, seq++, QString::fromUtf8(buf)});
        writer.exec(QStringLiteral("UPDATE export_jobs SET status = 1, percent = 100, file_key = ?, ready_epoch = ?"
                                   " WHERE task_id = ?"),
                    {TokenStore::randomHex(24), clock.nowEpoch(), taskId});
    });
}

} // namespace

int ExportRunner::runPending(Storage& reader, Storage& writer, const Clock& clock, const QString& runnerId)
{
    int done = 0;
    const qint64 now = clock.nowEpoch();
    const qint64 stale = now - kClaimSeconds;
    // A job whose runner stopped while running it is not run again: it may be what stopped it.
    for (const QVariantList& job : reader.select(QStringLiteral(
             "SELECT task_id FROM export_jobs WHERE status = 0 AND runner <> '' AND claimed_epoch < ?"), {stale})) {
        // The update repeats the stale condition, so only the instance whose update changes the
        // row logs the failure.
        int n = 0;
        write(writer, [&] {
            n = writer.exec(QStringLiteral("UPDATE export_jobs SET status = 2, message = ? WHERE task_id = ?"
                                           " AND status = 0 AND runner <> '' AND claimed_epoch < ?"),
                            {QStringLiteral("export interrupted"), job.at(0), stale});
            writer.exec(QStringLiteral("DELETE FROM export_chunks WHERE task_id = ?"), {job.at(0)});
        });
        if (n == 1)
            qCWarning(lcExport) << "export" << job.at(0).toString()
                                << "failed: its runner stopped before finishing it; not retried";
    }
    const Rows waiting = reader.select(QStringLiteral("SELECT task_id, wxid, params FROM export_jobs WHERE status = 0"
                                                      " AND runner = '' ORDER BY created_epoch"));
    for (const QVariantList& job : waiting) {
        const QString taskId = job.at(0).toString();
        // Claim: only one instance wins the row.
        int claimed = 0;
        write(writer, [&] {
            claimed = writer.exec(QStringLiteral("UPDATE export_jobs SET runner = ?, claimed_epoch = ?, percent = 10"
                                                 " WHERE task_id = ? AND status = 0 AND runner = ''"),
                                  {runnerId, clock.nowEpoch(), taskId});
        });
        // Waiting jobs are taken oldest first. The conditional update changes the row for one
        // instance only, and a count other than 1 means another runner claimed it.
        if (claimed != 1)
            continue;
        QString reason;
        try {
            runJob(reader, writer, clock, taskId, job.at(1).toString(), job.at(2).toString());
            ++done;
            continue;
        } catch (const std::bad_alloc&) {
            reason = QStringLiteral("out of memory");
        } catch (const std::exception& e) {
            reason = QString::fromUtf8(e.what());
        }
        // Both connections are rolled back before the failure is written, so the read snapshot
        // ends and no half-done write stays open.
        if (reader.inTransaction())
            reader.rollback();
        if (writer.inTransaction())
            writer.rollback();
        qCWarning(lcExport) << "export" << taskId << "failed:" << reason;
        // The job gets a generic message while the reason is only logged, and any pieces already
        // written are removed.
        write(writer, [&] {
            writer.exec(QStringLiteral("UPDATE export_jobs SET status = 2, message = ? WHERE task_id = ?"),
                        {QStringLiteral("export failed"), taskId});
            writer.exec(QStringLiteral("DELETE FROM export_chunks WHERE task_id = ?"), {taskId});
        });
    }
    return done;
}
