#include "exportrunner.h"

#include "apierror.h"
#include "clock.h"
#include "dailyreport.h"
#include "router.h"
#include "storage.h"
#include "tokenstore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <chrono>

Q_LOGGING_CATEGORY(lcExport, "statserver.export")

namespace {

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
    Storage db(m_url, QStringLiteral("statserver-export"));
    try {
        db.open();
    } catch (const DbError& e) {
        qCWarning(lcExport) << "cannot open database:" << e.what();
        return;
    }
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Jobs queued by other instances are picked up on the periodic pass.
            m_cv.wait_for(lock, std::chrono::seconds(2), [this] { return m_stopping || m_wake; });
            if (m_stopping)
                break;
            m_wake = false;
        }
        try {
            runPending(db, m_clock, m_id);
            db.exec(QStringLiteral("DELETE FROM idempotency WHERE created_epoch < ?"),
                    {m_clock.nowEpoch() - Router::kIdempotencySeconds});
        } catch (const DbError& e) {
            qCWarning(lcExport) << "export pass failed:" << e.what();
        }
    }
}

QByteArray ExportRunner::csvFor(Storage& db, const QString& wxid, const QString& paramsJson, const QDate& today)
{
    const QJsonObject p = QJsonDocument::fromJson(paramsJson.toUtf8()).object();
    const QLatin1String fmt(Clock::kDateFormat);
    const auto rows = DailyReport::build(db, wxid, QDate::fromString(p.value(QStringLiteral("start_date")).toString(), fmt),
                                         QDate::fromString(p.value(QStringLiteral("end_date")).toString(), fmt), today,
                                         p.value(QStringLiteral("group_name")).toString(),
                                         p.value(QStringLiteral("order_field")).toString(),
                                         p.value(QStringLiteral("order_desc")).toBool());
    QString out = QStringLiteral("group_wxid,date,member_number,in_number,out_number,talk_number,"
                                 "talk_people_number\n");
    for (const auto& r : rows) {
        out += csvField(r.groupWxid) + QLatin1Char(',') + r.date.toString(fmt) + QLatin1Char(',')
               + QString::number(r.memberNumber) + QLatin1Char(',')
               + QString::number(r.inNumber) + QLatin1Char(',') + QString::number(r.outNumber) + QLatin1Char(',')
               + QString::number(r.talkNumber) + QLatin1Char(',') + QString::number(r.talkPeopleNumber)
               + QLatin1Char('\n');
    }
    return out.toUtf8();
}

int ExportRunner::runPending(Storage& db, const Clock& clock, const QString& runnerId)
{
    int done = 0;
    // A job claimed by an instance that stopped before finishing it is taken over after a while.
    const qint64 now = clock.nowEpoch();
    const qint64 stale = now - kClaimSeconds;
    const Rows waiting = db.select(QStringLiteral("SELECT task_id, wxid, params FROM export_jobs WHERE status = 0"
                                                  " AND (runner = '' OR claimed_epoch < ?) ORDER BY created_epoch"),
                                   {stale});
    for (const QVariantList& job : waiting) {
        const QString taskId = job.at(0).toString();
        // Claim: only one instance wins the row.
        if (db.exec(QStringLiteral("UPDATE export_jobs SET runner = ?, claimed_epoch = ?, percent = 10 WHERE task_id = ?"
                                   " AND status = 0 AND (runner = '' OR claimed_epoch < ?)"),
                    {runnerId, now, taskId, stale}) != 1)
            continue;
        try {
            db.beginRead();
            const QByteArray csv = csvFor(db, job.at(1).toString(), job.at(2).toString(), clock.today());
            db.commit();
            db.exec(QStringLiteral("UPDATE export_jobs SET status = 1, percent = 100, content = ?, file_key = ?,"
                                   " ready_epoch = ? WHERE task_id = ?"),
                    {QString::fromUtf8(csv), TokenStore::randomHex(24), clock.nowEpoch(), taskId});
            ++done;
        } catch (const DbError& e) {
            if (db.inTransaction())
                db.rollback();
            qCWarning(lcExport) << "export" << taskId << "failed:" << e.what();
            db.exec(QStringLiteral("UPDATE export_jobs SET status = 2, message = ? WHERE task_id = ?"),
                    {QStringLiteral("export failed"), taskId});
        }
    }
    return done;
}
