/*
 * Keeps statistics reports in a SQLite table so that they outlive a stop or a killed process, and
 * sends them as CStoredReport tasks through CStatisticHttpMgr. Keep stores a report already
 * counted as its first attempt, and Send issues it. A timer started by Open runs Retry, which
 * trims the table by age and by count and then issues due rows that are not already on their way.
 * Each answer comes back through SettleOf to Settle, which deletes the row on success or refusal
 * and otherwise leaves it for its next try. m_inFlight is the shared state that stops one row from
 * going out twice at once.
 */
#include "reportoutbox.h"

#include "base/zstatlogging.h"
#include "statistichttpmgr.h"
#include "storedreport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <pluginid.h>
#include <qvncfg.h>
#include <zuduvivo.h>

namespace {
// Open registers this name, Close removes it, and Db only looks it up.
const QString kConnectionName = QStringLiteral("zstat_report_outbox");
// Joins of both features go to this path; the body's source tells an invitation's apart.
const QString kJoinPath = QStringLiteral("/group-stat/invite");

// Passing false fetches the registered connection without reopening it.
QSqlDatabase Db(const QString& connection)
{
    return QSqlDatabase::database(connection, false);
}

// A failed statement is logged with its label, and the caller decides from the result whether to
// go on.
bool Exec(QSqlQuery& query, const QString& what)
{
    if (query.exec())
        return true;
    qCWarning(lcServer) << "outbox:" << what << query.lastError().text();
    return false;
}

// Doubles the first delay once per earlier attempt, and stops doubling at the cap, so a large
// attempt count cannot overflow. With a first delay F, attempt 1 waits F and attempt 3 waits 4F,
// unless that passes kLastRetrySecs.
int RetryDelaySecs(int attempts)
{
    qint64 delay = CReportOutbox::kFirstRetrySecs;
    for (int i = 1; i < attempts && delay < CReportOutbox::kLastRetrySecs; ++i)
        delay *= 2;
    return int(qMin<qint64>(delay, CReportOutbox::kLastRetrySecs));
}
} // namespace

// The timer is created stopped; only Open starts it.
CReportOutbox::CReportOutbox(QObject* parent) : QObject(parent), m_retryTimer(new QTimer(this))
{
    m_retryTimer->setInterval(kRetryTimerMs);
    connect(m_retryTimer, &QTimer::timeout, this, &CReportOutbox::OnRetryTimer);
}

CReportOutbox::~CReportOutbox()
{
    Close();
}

QString CReportOutbox::DefaultPath()
{
    return QVnCfg::UserWtpDBPath(CPluginId::ZIRiviRevorurur()) + QStringLiteral("/report_outbox.db");
}

// Close runs first, so a second Open replaces the connection instead of adding one under the same
// name. The statements stop at the first failure.
bool CReportOutbox::Open(const QString& filePath)
{
    Close();
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
        db.setDatabaseName(filePath);
        bool ok = db.open();
        QSqlQuery query(db);
        // WAL with normal sync survives a killed process, which is what the outbox is for.
        for (const char* statement :
             {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
              "CREATE TABLE IF NOT EXISTS report_outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, path TEXT NOT NULL, "
              "body TEXT NOT NULL, idem_key TEXT NOT NULL, failure_text TEXT NOT NULL, created INTEGER NOT NULL, "
              "attempts INTEGER NOT NULL DEFAULT 0, next_try INTEGER NOT NULL DEFAULT 0)"}) {
            if (!ok)
                break;
            ok = query.exec(QString::fromLatin1(statement));
        }
        if (!ok) {
            ZUdUvivo::LogError(QStringLiteral("群统计：无法打开上报缓存 %1 %2").arg(filePath, db.lastError().text()));
            // Every handle is released before removeDatabase, which cannot drop a connection while
            // copies of it are alive.
            query = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(kConnectionName);
            return false;
        }
    }
    // Close uses an empty name to mean nothing is open, so the name is set only after every
    // statement has succeeded.
    m_connection = kConnectionName;
    m_retryTimer->start();
    // What an earlier run left is due now.
    Retry(QDateTime::currentDateTime());
    return true;
}

// Emptying m_inFlight makes Settle ignore any answer that arrives after this point.
void CReportOutbox::Close()
{
    m_retryTimer->stop();
    m_inFlight.clear();
    if (m_connection.isEmpty())
        return;
    {
        QSqlDatabase db = Db(m_connection);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

// Stores the row with attempts = 1 and next_try a first delay ahead, so if the immediate send is
// never answered, Retry picks the row up later. Marking it in flight keeps Retry from issuing it
// while that send is pending. Returns 0 when the outbox is closed or the insert fails;
// AUTOINCREMENT ids start at 1.
qint64 CReportOutbox::Keep(const QString& path, const QString& body, const QString& key, const QString& failureText)
{
    if (!IsOpen())
        return 0;
    // The bounds are kept by the retry pass: a report on its way needs one insert, no more.
    const QDateTime now = QDateTime::currentDateTime();
    QSqlQuery query(Db(m_connection));
    query.prepare(QStringLiteral("INSERT INTO report_outbox (path, body, idem_key, failure_text, created, attempts, "
                                 "next_try) VALUES (?, ?, ?, ?, ?, 1, ?)"));
    query.addBindValue(path);
    query.addBindValue(body);
    query.addBindValue(key);
    query.addBindValue(failureText);
    query.addBindValue(now.toSecsSinceEpoch());
    query.addBindValue(now.toSecsSinceEpoch() + RetryDelaySecs(1));
    if (!Exec(query, QStringLiteral("keep")))
        return 0;
    const qint64 id = query.lastInsertId().toLongLong();
    m_inFlight.insert(id);
    return id;
}

// The QPointer turns an answer that arrives after the outbox is destroyed into a no-op.
std::function<void(int, QString)> CReportOutbox::SettleOf(qint64 id)
{
    QPointer<CReportOutbox> self(this);
    return [self, id](int code, QString message) {
        if (self)
            self->Settle(id, code, message);
    };
}

// Ids that are not in flight are ignored, for example duplicates or answers to sends from before a
// Close. Any code other than success or refusal leaves the row as it is, with the next_try that
// Keep or Issue already set.
void CReportOutbox::Settle(qint64 id, int code, const QString& message)
{
    if (!IsOpen() || !m_inFlight.remove(id))
        return;
    QSqlQuery query(Db(m_connection));
    if (code == 0 || code == kRefusedCode) {
        if (code == kRefusedCode)
            qCWarning(lcServer) << "outbox: report" << id << "refused, dropped:" << message;
        query.prepare(QStringLiteral("DELETE FROM report_outbox WHERE id = ?"));
        query.addBindValue(id);
        Exec(query, QStringLiteral("settle"));
        return;
    }
    qCDebug(lcServer) << "outbox: report" << id << "failed with" << code << message << "- kept for a retry";
}

// Rows older than kMaxAgeSecs go first. Then every row beyond the newest kMaxReports by id is
// dropped: ordered newest first, LIMIT -1 means no limit, and OFFSET skips the newest. With 5 rows
// and a maximum of 3, the two oldest ids are deleted. Only Retry calls this, after its open check.
void CReportOutbox::DropBeyondBounds(const QDateTime& now)
{
    QSqlDatabase db = Db(m_connection);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM report_outbox WHERE created < ?"));
    query.addBindValue(now.toSecsSinceEpoch() - kMaxAgeSecs);
    if (Exec(query, QStringLiteral("drop old")) && query.numRowsAffected() > 0)
        ZUdUvivo::LogError(QStringLiteral("群统计：%1 条统计上报超过 %2 小时未能送达服务器，已丢弃")
                               .arg(query.numRowsAffected())
                               .arg(kMaxAgeSecs / 3600));
    query.prepare(QStringLiteral("DELETE FROM report_outbox WHERE id IN (SELECT id FROM report_outbox ORDER BY id "
                                 "DESC LIMIT -1 OFFSET ?)"));
    query.addBindValue(kMaxReports);
    if (Exec(query, QStringLiteral("drop beyond count")) && query.numRowsAffected() > 0)
        ZUdUvivo::LogError(QStringLiteral("群统计：未送达的统计上报超过 %1 条，最早的 %2 条已丢弃")
                               .arg(kMaxReports)
                               .arg(query.numRowsAffected()));
}

// Issues the rows that are due, oldest id first, at most kRetryBatch per pass.
void CReportOutbox::Retry(const QDateTime& now)
{
    if (!IsOpen())
        return;
    DropBeyondBounds(now);
    QSqlQuery query(Db(m_connection));
    query.prepare(QStringLiteral("SELECT id, path, body, idem_key, failure_text, attempts FROM report_outbox "
                                 "WHERE next_try <= ? ORDER BY id LIMIT ?"));
    query.addBindValue(now.toSecsSinceEpoch());
    // Rows in flight are skipped below, so the limit adds their count to still leave up to
    // kRetryBatch candidates.
    query.addBindValue(kRetryBatch + m_inFlight.size());
    if (!Exec(query, QStringLiteral("due")))
        return;
    struct Due
    {
        qint64 id;
        QString path, body, key, failure;
        int attempts;
    };
    QList<Due> due;
    while (query.next() && due.size() < kRetryBatch) {
        const qint64 id = query.value(0).toLongLong();
        if (m_inFlight.contains(id))
            continue;
        due.append({id, query.value(1).toString(), query.value(2).toString(), query.value(3).toString(),
                    query.value(4).toString(), query.value(5).toInt()});
    }
    // The read is finished before Issue runs its own UPDATE statements on the same connection.
    query.finish();
    for (const Due& d : qAsConst(due))
        Issue(d.id, d.path, d.body, d.key, d.failure, d.attempts + 1, now);
}

// next_try is pushed ahead before the request goes out, so an answer that never comes still leaves
// a later retry time. If that update fails, nothing is sent and the row is not marked in flight.
bool CReportOutbox::Issue(qint64 id, const QString& path, const QString& body, const QString& key,
                          const QString& failure, int attempts, const QDateTime& now)
{
    QSqlQuery update(Db(m_connection));
    update.prepare(QStringLiteral("UPDATE report_outbox SET attempts = ?, next_try = ? WHERE id = ?"));
    update.addBindValue(attempts);
    update.addBindValue(now.toSecsSinceEpoch() + RetryDelaySecs(attempts));
    update.addBindValue(id);
    if (!Exec(update, QStringLiteral("schedule")))
        return false;
    m_inFlight.insert(id);
    auto* task = new CStoredReport(path, body, key, failure);
    task->callback = SettleOf(id);
    CStatisticHttpMgr::Instance()->AddTask(task);
    return true;
}

// Returns false when the outbox is closed or the row is gone, for example settled already or
// trimmed by DropBeyondBounds.
bool CReportOutbox::Send(qint64 id)
{
    if (!IsOpen())
        return false;
    QSqlQuery query(Db(m_connection));
    query.prepare(QStringLiteral("SELECT path, body, idem_key, failure_text FROM report_outbox WHERE id = ?"));
    query.addBindValue(id);
    if (!Exec(query, QStringLiteral("send")) || !query.next())
        return false;
    const QString path = query.value(0).toString();
    const QString body = query.value(1).toString();
    const QString key = query.value(2).toString();
    const QString failure = query.value(3).toString();
    query.finish();
    // Kept with its first attempt counted: this is that attempt.
    return Issue(id, path, body, key, failure, 1, QDateTime::currentDateTime());
}

// Removes the reports of one kind that concern one group, and returns how many rows were dropped
// or rewritten.
int CReportOutbox::DropGroup(const QString& room, ReportKind kind)
{
    if (!IsOpen())
        return 0;
    const QString groupKey = QStringLiteral("group_wxid");
    auto ofGroup = [&](const QJsonObject& object) {
        return room.isEmpty() || object.value(groupKey).toString() == room;
    };
    QSqlQuery query(Db(m_connection));
    // Only rows that name the group can hold its records.
    query.prepare(QStringLiteral("SELECT id, path, body FROM report_outbox WHERE instr(body, ?) > 0"));
    query.addBindValue(room);
    if (!Exec(query, QStringLiteral("group rows")))
        return 0;
    QList<qint64> dropped;
    QList<QPair<qint64, QString>> changed;
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        const QString path = query.value(1).toString();
        QJsonObject body = QJsonDocument::fromJson(query.value(2).toString().toUtf8()).object();
        // One path carries both kinds of join reports; the source tells them apart.
        const bool invitation = path == kJoinPath
                                && body.value(QStringLiteral("source")).toString() == QLatin1String("invite");
        if (invitation != (kind == kInviteReports))
            continue;
        // A body with a top-level group field belongs to one group as a whole.
        if (body.contains(groupKey)) {
            if (ofGroup(body))
                dropped.append(id);
            continue;
        }
        // Otherwise each element of data is filtered. A body that does not parse yields an empty
        // object with no data, which reaches the next check unchanged and is left alone.
        const QJsonArray data = body.value(QStringLiteral("data")).toArray();
        QJsonArray kept;
        for (const QJsonValue& value : data) {
            if (!ofGroup(value.toObject()))
                kept.append(value);
        }
        // Nothing matched, so the row stays as it was.
        if (kept.size() == data.size())
            continue;
        if (kept.isEmpty()) {
            dropped.append(id);
        } else {
            // The idempotency key stays: the server counts whichever form reaches it first.
            body.insert(QStringLiteral("data"), kept);
            changed.append({id, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact))});
        }
    }
    // The read is closed before the same query object is prepared again for the deletes and
    // updates.
    query.finish();
    for (const qint64 id : qAsConst(dropped)) {
        query.prepare(QStringLiteral("DELETE FROM report_outbox WHERE id = ?"));
        query.addBindValue(id);
        Exec(query, QStringLiteral("drop group"));
    }
    for (const auto& change : qAsConst(changed)) {
        query.prepare(QStringLiteral("UPDATE report_outbox SET body = ? WHERE id = ?"));
        query.addBindValue(change.second);
        query.addBindValue(change.first);
        Exec(query, QStringLiteral("drop group records"));
    }
    const int count = dropped.size() + changed.size();
    if (count > 0)
        qCDebug(lcServer) << "outbox: group" << room << "no longer monitored," << dropped.size() << "reports dropped,"
                          << changed.size() << "changed";
    return count;
}

// A closed outbox and a failed query both read as 0, the same as an empty table.
int CReportOutbox::Count() const
{
    if (!IsOpen())
        return 0;
    QSqlQuery query(Db(m_connection));
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM report_outbox"));
    if (!query.exec() || !query.next())
        return 0;
    return query.value(0).toInt();
}

// Runs short local event loops in 20 ms slices, so network replies and their Settle calls can
// arrive, until nothing is in flight or ms has passed. User input is held back meanwhile. With ms
// of 0 or less, it only reports the current state.
bool CReportOutbox::WaitSettled(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!m_inFlight.isEmpty() && clock.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return m_inFlight.isEmpty();
}

void CReportOutbox::OnRetryTimer()
{
    Retry(QDateTime::currentDateTime());
}
