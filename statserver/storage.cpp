/*
 * Wraps one database connection that runs the same SQL on SQLite or PostgreSQL. open() connects
 * through Qt Sql. On SQLite it then takes the driver's sqlite3 handle, and select(), exec() and
 * the batch forms step C-library statements cached by SQL text. On PostgreSQL they run through
 * cached QSqlQuery objects. On SQLite, a write transaction holds a process-wide mutex for its file
 * from beginWrite() until commit() or rollback(). Every error goes through fail(), which throws
 * DbError and marks retryable codes as transient.
 */
#include "storage.h"

#include "apierror.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <QUrl>

#include <sqlite3.h>

#include <map>
#include <memory>

namespace {

// Stripped off to get the file path; validUrl rejects "sqlite:" with nothing after it.
const QString kSqlitePrefix = QStringLiteral("sqlite:");

// Either scheme selects PostgreSQL; the constructor treats every other URL as SQLite.
bool isPostgres(const QString& url)
{
    return url.startsWith(QLatin1String("postgresql://")) || url.startsWith(QLatin1String("postgres://"));
}

// Null QStrings would be bound as SQL NULL; every text column here is NOT NULL.
QVariant normalized(const QVariant& v)
{
    // Only a null string changes: QString() becomes "", while an empty non-null string, a typeless
    // QVariant and other types pass through unchanged.
    if (v.type() == QVariant::String && v.toString().isNull())
        return QVariant(QStringLiteral(""));
    return v;
}

// One writer lock per SQLite file, shared by the connections of this process.
std::mutex& sqliteWriteMutex(const QString& path)
{
    static std::mutex guard;
    // Entries are never erased, so the returned reference stays valid for the life of the process;
    // the key is the whole URL that beginWrite passes.
    static std::map<QString, std::unique_ptr<std::mutex>> locks;
    std::lock_guard<std::mutex> lock(guard);
    // operator[] creates an empty slot the first time a path is seen, which the next line fills.
    auto& m = locks[path];
    if (!m)
        m = std::make_unique<std::mutex>();
    return *m;
}

} // namespace

// The dialect is fixed here from the URL scheme; nothing is connected until open().
Storage::Storage(const QString& url, const QString& connectionName)
    : m_url(url), m_name(connectionName), m_dialect(isPostgres(url) ? Dialect::Postgres : Dialect::Sqlite)
{
}

Storage::~Storage()
{
    // close() also rolls back a transaction left open.
    close();
}

bool Storage::validUrl(const QString& url, QString* error)
{
    if (isPostgres(url)) {
        const QUrl u(url);
        if (!u.isValid() || u.host().isEmpty() || u.path().size() < 2) {
            *error = QStringLiteral("database URL must be postgresql://user@host[:port]/dbname");
            return false;
        }
        return true;
    }
    // Anything without the prefix is rejected too, so only the two schemes get past this check.
    if (!url.startsWith(kSqlitePrefix) || url.size() == kSqlitePrefix.size()) {
        *error = QStringLiteral("database must be sqlite:/path/file.db or postgresql://...");
        return false;
    }
    return true;
}

void Storage::open()
{
    if (m_dialect == Dialect::Postgres) {
        const QUrl u(m_url);
        // The connection is registered under m_name, which close() removes again; two live Storage
        // objects need different names.
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        m_db.setHostName(u.host());
        if (u.port() > 0)
            m_db.setPort(u.port());
        // Drops the leading slash: path "/stats" gives database "stats".
        m_db.setDatabaseName(u.path().mid(1));
        m_db.setUserName(u.userName());
        if (!u.password().isEmpty())
            m_db.setPassword(u.password());
        m_db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    } else {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        // "sqlite:statserver.db" gives the file path "statserver.db".
        m_db.setDatabaseName(m_url.mid(kSqlitePrefix.size()));
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    // fail() throws, so the steps below run only on an open connection.
    if (!m_db.open())
        fail(QStringLiteral("open"), m_db.lastError());
    if (m_dialect == Dialect::Sqlite) {
        const QVariant handle = m_db.driver()->handle();
        // The handle is used only when the driver labels it "sqlite3*" and the pointer is not
        // null; close() unregisters the connection before the throw.
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0
            || !(m_sqlite = *static_cast<sqlite3* const*>(handle.constData()))) {
            close();
            throw DbError(QStringLiteral("open failed: the SQLite driver gives no connection handle"), false);
        }
        execRaw(QStringLiteral("PRAGMA journal_mode=WAL"));
        execRaw(QStringLiteral("PRAGMA synchronous=NORMAL"));
        execRaw(QStringLiteral("PRAGMA busy_timeout=10000"));
        execRaw(QStringLiteral("PRAGMA foreign_keys=ON"));
        // A write batch touches pages all over the store's keys; with the default 2 MB cache
        // they were read again from the file and spilled to the WAL before the commit.
        execRaw(QStringLiteral("PRAGMA cache_size=-16384"));
    }
}

void Storage::close()
{
    if (m_inTransaction) {
        // Rollback errors are swallowed because close() also runs from the destructor; rollback()
        // releases the write mutex either way.
        try {
            rollback();
        } catch (const DbError&) {
        }
    }
    // Cached Qt queries are deleted before m_db closes.
    for (QSqlQuery* q : qAsConst(m_cache))
        delete q;
    m_cache.clear();
    // Before the driver closes the connection, which fails while statements are left.
    for (sqlite3_stmt* st : qAsConst(m_sqliteCache))
        sqlite3_finalize(st);
    m_sqliteCache.clear();
    // Cleared so select(), exec() and execRaw() no longer take the C-library path.
    m_sqlite = nullptr;
    if (m_db.isValid()) {
        m_db.close();
        // The member copy is dropped first, because removeDatabase expects no QSqlDatabase still
        // referring to the connection.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
}

void Storage::beginWrite()
{
    if (m_dialect == Dialect::Sqlite) {
        // Threads of this process queue on this mutex before BEGIN IMMEDIATE; it stays held in
        // m_writeLock until commit() or rollback() resets it.
        m_writeLock = std::unique_lock<std::mutex>(sqliteWriteMutex(m_url));
        try {
            if (!m_subjournalInMemory) {
                // Savepoints keep the pages they change in a sub-journal, which otherwise goes to
                // a temporary file past 64 KiB. It only undoes a savepoint inside the open
                // transaction (crash recovery is the WAL's), so memory loses nothing; read-only
                // connections keep their sorts' default temporary storage.
                execRaw(QStringLiteral("PRAGMA temp_store=MEMORY"));
                m_subjournalInMemory = true;
            }
            execRaw(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (...) {
            // Releases the mutex on a failed BEGIN so other writers are not blocked;
            // m_inTransaction stays false.
            m_writeLock = {};
            throw;
        }
    } else {
        // PostgreSQL takes no process mutex; the server handles concurrent writers.
        execRaw(QStringLiteral("BEGIN"));
    }
    m_inTransaction = true;
}

// Takes no mutex. On SQLite a plain BEGIN is deferred, so the snapshot starts at the first read.
void Storage::beginRead()
{
    // One snapshot for all statements of an answer.
    execRaw(m_dialect == Dialect::Sqlite ? QStringLiteral("BEGIN")
                                         : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    m_inTransaction = true;
}

void Storage::commit()
{
    // Cleared before COMMIT, so close() will not try a rollback after a failed commit.
    m_inTransaction = false;
    try {
        execRaw(QStringLiteral("COMMIT"));
    } catch (...) {
        // The mutex is released whether COMMIT throws or succeeds.
        m_writeLock = {};
        throw;
    }
    m_writeLock = {};
}

void Storage::rollback()
{
    // Cleared first, as in commit(); a failing ROLLBACK still releases the mutex.
    m_inTransaction = false;
    try {
        execRaw(QStringLiteral("ROLLBACK"));
    } catch (...) {
        m_writeLock = {};
        throw;
    }
    m_writeLock = {};
}

QSqlQuery& Storage::prepared(const QString& sql)
{
    // Keyed by the full SQL text: each distinct text is prepared once per connection and reused
    // with new binds.
    auto it = m_cache.find(sql);
    if (it != m_cache.end())
        return **it;
    auto* q = new QSqlQuery(m_db);
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        const QSqlError err = q->lastError();
        // A failed preparation is not cached, so the next call with the same text tries again.
        delete q;
        fail(QStringLiteral("prepare"), err);
    }
    m_cache.insert(sql, q);
    return *q;
}

sqlite3_stmt* Storage::sqliteCached(const QString& sql)
{
    sqlite3_stmt* st = m_sqliteCache.value(sql);
    if (!st) {
        // sqlitePrepare throws on error, so no null statement is ever cached.
        st = sqlitePrepare(sql);
        m_sqliteCache.insert(sql, st);
    }
    return st;
}

Rows Storage::select(const QString& sql, const QVariantList& binds)
{
    // The statement is recorded before it runs, so statements that then fail are traced too.
    if (m_trace)
        m_trace->append({sql, binds});
    // m_sqlite is non-null only on an open SQLite connection; PostgreSQL uses the Qt path below.
    if (m_sqlite) {
        Rows rows;
        sqliteStep(sqliteCached(sql), binds, 0, int(binds.size()), &rows, nullptr);
        return rows;
    }
    QSqlQuery& q = prepared(sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, normalized(binds.at(i)));
    if (!q.exec()) {
        const QSqlError err = q.lastError();
        // Finished on failure too, so the cached query is not left active.
        q.finish();
        fail(QStringLiteral("select"), err);
    }
    Rows rows;
    // The column count is read once from the result record and used for every row.
    const int n = q.record().count();
    while (q.next()) {
        Row r;
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r << q.value(i);
        rows << r;
    }
    // A statement left open would pin an old snapshot on SQLite.
    q.finish();
    return rows;
}

int Storage::exec(const QString& sql, const QVariantList& binds)
{
    if (m_trace)
        m_trace->append({sql, binds});
    if (m_sqlite) {
        // Rows are collected but dropped; only the change count from sqliteStep is returned.
        int affected = 0;
        Rows rows;
        sqliteStep(sqliteCached(sql), binds, 0, int(binds.size()), &rows, &affected);
        return affected;
    }
    QSqlQuery& q = prepared(sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, normalized(binds.at(i)));
    if (!q.exec()) {
        const QSqlError err = q.lastError();
        q.finish();
        fail(QStringLiteral("exec"), err);
    }
    // Read before finish(), which would release the result.
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

namespace {

// Sizes descend to 1, so every row count is covered: 263 rows run as 200, 50, 10, 1, 1, 1.
const int kChunks[] = {200, 50, 10, 1};

// valueRows(2, 3) gives "(?, ?, ?), (?, ?, ?)".
QString valueRows(int rows, int columns)
{
    QString one = QStringLiteral("(");
    for (int c = 0; c < columns; ++c)
        one += c ? QStringLiteral(", ?") : QStringLiteral("?");
    one += QLatin1Char(')');
    QStringList all;
    for (int r = 0; r < rows; ++r)
        all << one;
    return all.join(QStringLiteral(", "));
}

// Splits n rows into chunks of the fixed sizes.
template <typename F, int N>
void forChunks(int n, const int (&sizes)[N], F f)
{
    // Greedy: each size is used as often as it fits before the next smaller one.
    int at = 0;
    for (int size : sizes)
        while (n - at >= size) {
            f(at, size);
            at += size;
        }
}

} // namespace

int Storage::execValues(const QString& head, int columns, const QVariantList& values, const QString& tail)
{
    int affected = 0;
    if (m_dialect == Dialect::Sqlite) {
        sqliteValues(head, columns, values, tail, &affected);
        return affected;
    }
    // Integer division counts whole rows only; a trailing partial row is not sent. Each chunk size
    // gives one distinct SQL text, so at most four statements are prepared per head and tail.
    forChunks(values.size() / columns, kChunks, [&](int at, int rows) {
        affected += exec(head + QStringLiteral(" VALUES ") + valueRows(rows, columns) + QLatin1Char(' ') + tail,
                         values.mid(at * columns, rows * columns));
    });
    return affected;
}

Rows Storage::selectValues(const QString& head, int columns, const QVariantList& values, const QString& tail)
{
    // On SQLite the chunks bind in place through the C library.
    if (m_dialect == Dialect::Sqlite)
        return sqliteValues(head, columns, values, tail, nullptr);
    Rows rows;
    forChunks(values.size() / columns, kChunks, [&](int at, int n) {
        rows += select(head + QStringLiteral(" VALUES ") + valueRows(n, columns) + QLatin1Char(' ') + tail,
                       values.mid(at * columns, n * columns));
    });
    return rows;
}

Rows Storage::sqliteValues(const QString& head, int columns, const QVariantList& values, const QString& tail,
                           int* affected)
{
    Rows rows;
    if (affected)
        *affected = 0;
    forChunks(values.size() / columns, kChunks, [&](int at, int n) {
        // Looked up by a short key: the statement text of 200 rows is built once per connection.
        const QString key = head + QLatin1Char('\x1f') + tail + QLatin1Char('\x1f') + QString::number(n);
        sqlite3_stmt* st = m_sqliteCache.value(key);
        // While tracing, the full text is built even on a cache hit so it can be recorded.
        if (!st || m_trace) {
            const QString sql = head + QStringLiteral(" VALUES ") + valueRows(n, columns) + QLatin1Char(' ') + tail;
            if (m_trace)
                m_trace->append({sql, values.mid(at * columns, n * columns)});
            if (!st) {
                st = sqlitePrepare(sql);
                m_sqliteCache.insert(key, st);
            }
        }
        // Binds the chunk's values straight from the caller's list, starting at row `at`.
        sqliteStep(st, values, at * columns, n * columns, &rows, affected);
    });
    return rows;
}

sqlite3_stmt* Storage::sqlitePrepare(const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    // The remaining-text pointer is not requested, so only the first statement in `sql` is
    // prepared.
    const int rc = sqlite3_prepare_v3(m_sqlite, text.constData(), text.size(), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) {
        // Finalizing a null statement is a no-op, so this is harmless when preparation returned
        // none.
        sqlite3_finalize(st);
        sqliteFail(QStringLiteral("prepare"), rc);
    }
    return st;
}

void Storage::sqliteStep(sqlite3_stmt* st, const QVariantList& values, int from, int count, Rows* rows, int* affected)
{
    // Bindings stay from the last run: every parameter is bound each time, as Qt Sql demands.
    if (count != sqlite3_bind_parameter_count(st))
        fail(QStringLiteral("bind"), QString::number(SQLITE_RANGE),
             QStringLiteral("%1 values for %2 parameters").arg(count).arg(sqlite3_bind_parameter_count(st)));
    // Values are bound where they lie (SQLITE_STATIC): `values` outlives the step.
    for (int c = 0; c < count; ++c) {
        const QVariant& v = values.at(from + c);
        const int i = c + 1;
        int rc = SQLITE_OK;
        switch (int(v.type())) {
        case QVariant::String: {
            // A null text is bound as '' (every text column is NOT NULL), as the other forms do.
            const QString& s = *static_cast<const QString*>(v.constData());
            // The length is given in bytes: two per QChar.
            rc = sqlite3_bind_text16(st, i, s.constData(), int(s.size() * sizeof(QChar)), SQLITE_STATIC);
            break;
        }
        case QVariant::Int:
        case QVariant::UInt:
        case QVariant::LongLong:
        case QVariant::ULongLong:
        case QVariant::Bool:
            // Bool becomes 0 or 1.
            rc = sqlite3_bind_int64(st, i, v.toLongLong());
            break;
        case QVariant::Double:
            rc = sqlite3_bind_double(st, i, v.toDouble());
            break;
        case QVariant::ByteArray: {
            const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
            rc = sqlite3_bind_blob(st, i, b.constData(), b.size(), SQLITE_STATIC);
            break;
        }
        default:
            // A typeless or null QVariant binds SQL NULL.
            if (v.isNull()) {
                rc = sqlite3_bind_null(st, i);
            } else {
                // Anything else as the text Qt gives it, copied (the text is a temporary).
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(st, i, t.constData(), t.size(), SQLITE_TRANSIENT);
            }
        }
        if (rc != SQLITE_OK) {
            // Reset before throwing, so the cached statement is not left half-bound or mid-run.
            sqlite3_reset(st);
            sqliteFail(QStringLiteral("bind"), rc);
        }
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const int k = sqlite3_column_count(st);
        Row row;
        row.reserve(k);
        // The values the Qt driver gives for each storage class.
        for (int c = 0; c < k; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                row << QVariant(qlonglong(sqlite3_column_int64(st, c)));
                break;
            case SQLITE_FLOAT:
                row << QVariant(sqlite3_column_double(st, c));
                break;
            case SQLITE_BLOB:
                row << QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)),
                                           sqlite3_column_bytes(st, c)));
                break;
            case SQLITE_NULL:
                // NULL is read as a null string variant, so toString() yields a null QString.
                row << QVariant(QVariant::String);
                break;
            default:
                // Covers SQLITE_TEXT.
                row << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                  sqlite3_column_bytes(st, c)));
            }
        }
        *rows << row;
    }
    // Any ending other than DONE, such as SQLITE_BUSY or a constraint error, throws after a reset.
    if (rc != SQLITE_DONE) {
        sqlite3_reset(st);
        sqliteFail(QStringLiteral("exec"), rc);
    }
    if (affected)
        *affected += sqlite3_changes(m_sqlite);
    sqlite3_reset(st);
}

// Takes every `columns`-th value from index c. With values {1,"a",2,"b"} and columns 2: c=1 as
// text gives {"a","b"}, and c=0 as numbers gives {1,2}.
QString Storage::arrayLiteral(const QVariantList& values, int columns, int c, bool text)
{
    QString out = QStringLiteral("{");
    for (int i = c; i < values.size(); i += columns) {
        if (i != c)
            out += QLatin1Char(',');
        if (!text) {
            // Numbers go through toLongLong, so a non-numeric value is written as 0.
            out += QString::number(values.at(i).toLongLong());
            continue;
        }
        out += QLatin1Char('"');
        const QString v = values.at(i).toString();
        for (const QChar ch : v) {
            // Quotes and backslashes are escaped with a backslash inside the quoted element.
            if (ch == QLatin1Char('"') || ch == QLatin1Char('\\'))
                out += QLatin1Char('\\');
            out += ch;
        }
        out += QLatin1Char('"');
    }
    out += QLatin1Char('}');
    return out;
}

Rows Storage::insertBatch(const QString& table, const QStringList& columns, const QStringList& pgTypes,
                          const QVariantList& values, const QString& tail)
{
    const int n = columns.size();
    // An empty batch runs no statement and returns no rows.
    if (values.isEmpty())
        return {};
    const QString head = QStringLiteral("INSERT INTO %1 (%2)").arg(table, columns.join(QStringLiteral(", ")));
    // RETURNING is detected by a substring search in the tail.
    const bool returning = tail.contains(QLatin1String("RETURNING"));
    if (m_dialect == Dialect::Sqlite) {
        if (returning)
            return selectValues(head, n, values, tail);
        execValues(head, n, values, tail);
        return {};
    }
    QStringList params;
    QVariantList binds;
    for (int c = 0; c < n; ++c) {
        const bool text = pgTypes.at(c) == QLatin1String("text");
        // For a "text" column this gives "?::text[]"; each column becomes one array parameter.
        params << QStringLiteral("?::%1[]").arg(pgTypes.at(c));
        binds << arrayLiteral(values, n, c, text);
    }
    // One statement however many rows there are: unnest turns the parallel arrays back into rows.
    const QString sql = head + QStringLiteral(" SELECT * FROM unnest(%1) ").arg(params.join(QStringLiteral(", "))) + tail;
    if (returning)
        return select(sql, binds);
    exec(sql, binds);
    return {};
}

void Storage::execRaw(const QString& sql)
{
    if (m_sqlite) {
        // Transaction control and savepoints run per request: no statement object to keep.
        const int rc = sqlite3_exec(m_sqlite, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            sqliteFail(QStringLiteral("exec"), rc);
        return;
    }
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        fail(QStringLiteral("exec"), q.lastError());
}

void Storage::sqliteFail(const QString& what, int rc)
{
    // The primary code, as the Qt driver reports it.
    fail(what, QString::number(rc & 0xff), QString::fromUtf8(sqlite3_errmsg(m_sqlite)));
}

void Storage::fail(const QString& what, const QSqlError& err)
{
    fail(what, err.nativeErrorCode(), err.text());
}

void Storage::fail(const QString& what, const QString& code, const QString& text)
{
    bool transient = false;
    if (m_dialect == Dialect::Postgres) {
        // serialization failure, deadlock, unique race on a claim
        transient = code == QLatin1String("40001") || code == QLatin1String("40P01")
                    || code == QLatin1String("23505");
    } else {
        // 5 and 6 are SQLITE_BUSY and SQLITE_LOCKED; the text test also catches "locked" messages
        // reported under other codes.
        transient = code == QLatin1String("5") || code == QLatin1String("6") || text.contains(QLatin1String("locked"));
    }
    // Produces messages such as "exec failed [5]: database is locked".
    throw DbError(QStringLiteral("%1 failed [%2]: %3").arg(what, code, text), transient);
}
