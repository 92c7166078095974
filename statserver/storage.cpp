#include "storage.h"

#include "apierror.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <QUrl>

#include <map>
#include <memory>

namespace {

const QString kSqlitePrefix = QStringLiteral("sqlite:");

bool isPostgres(const QString& url)
{
    return url.startsWith(QLatin1String("postgresql://")) || url.startsWith(QLatin1String("postgres://"));
}

// Null QStrings would be bound as SQL NULL; every text column here is NOT NULL.
QVariant normalized(const QVariant& v)
{
    if (v.type() == QVariant::String && v.toString().isNull())
        return QVariant(QStringLiteral(""));
    return v;
}

// One writer lock per SQLite file, shared by the connections of this process.
std::mutex& sqliteWriteMutex(const QString& path)
{
    static std::mutex guard;
    static std::map<QString, std::unique_ptr<std::mutex>> locks;
    std::lock_guard<std::mutex> lock(guard);
    auto& m = locks[path];
    if (!m)
        m = std::make_unique<std::mutex>();
    return *m;
}

} // namespace

Storage::Storage(const QString& url, const QString& connectionName)
    : m_url(url), m_name(connectionName), m_dialect(isPostgres(url) ? Dialect::Postgres : Dialect::Sqlite)
{
}

Storage::~Storage()
{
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
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        m_db.setHostName(u.host());
        if (u.port() > 0)
            m_db.setPort(u.port());
        m_db.setDatabaseName(u.path().mid(1));
        m_db.setUserName(u.userName());
        if (!u.password().isEmpty())
            m_db.setPassword(u.password());
        m_db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    } else {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(m_url.mid(kSqlitePrefix.size()));
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    if (!m_db.open())
        fail(QStringLiteral("open"), m_db.lastError());
    if (m_dialect == Dialect::Sqlite) {
        execRaw(QStringLiteral("PRAGMA journal_mode=WAL"));
        execRaw(QStringLiteral("PRAGMA synchronous=NORMAL"));
        execRaw(QStringLiteral("PRAGMA busy_timeout=10000"));
        execRaw(QStringLiteral("PRAGMA foreign_keys=ON"));
    }
}

void Storage::close()
{
    if (m_inTransaction) {
        try {
            rollback();
        } catch (const DbError&) {
        }
    }
    for (QSqlQuery* q : qAsConst(m_cache))
        delete q;
    m_cache.clear();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
}

void Storage::beginWrite()
{
    if (m_dialect == Dialect::Sqlite) {
        m_writeLock = std::unique_lock<std::mutex>(sqliteWriteMutex(m_url));
        try {
            execRaw(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (...) {
            m_writeLock = {};
            throw;
        }
    } else {
        execRaw(QStringLiteral("BEGIN"));
    }
    m_inTransaction = true;
}

void Storage::beginRead()
{
    // One snapshot for all statements of an answer.
    execRaw(m_dialect == Dialect::Sqlite ? QStringLiteral("BEGIN")
                                         : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    m_inTransaction = true;
}

void Storage::commit()
{
    m_inTransaction = false;
    try {
        execRaw(QStringLiteral("COMMIT"));
    } catch (...) {
        m_writeLock = {};
        throw;
    }
    m_writeLock = {};
}

void Storage::rollback()
{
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
    auto it = m_cache.find(sql);
    if (it != m_cache.end())
        return **it;
    auto* q = new QSqlQuery(m_db);
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        const QSqlError err = q->lastError();
        delete q;
        fail(QStringLiteral("prepare"), err);
    }
    m_cache.insert(sql, q);
    return *q;
}

Rows Storage::select(const QString& sql, const QVariantList& binds)
{
    if (m_trace)
        m_trace->append({sql, binds});
    QSqlQuery& q = prepared(sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, normalized(binds.at(i)));
    if (!q.exec()) {
        const QSqlError err = q.lastError();
        q.finish();
        fail(QStringLiteral("select"), err);
    }
    Rows rows;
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
    QSqlQuery& q = prepared(sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, normalized(binds.at(i)));
    if (!q.exec()) {
        const QSqlError err = q.lastError();
        q.finish();
        fail(QStringLiteral("exec"), err);
    }
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

namespace {

const int kChunks[] = {200, 50, 10, 1};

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
    forChunks(values.size() / columns, kChunks, [&](int at, int rows) {
        affected += exec(head + QStringLiteral(" VALUES ") + valueRows(rows, columns) + QLatin1Char(' ') + tail,
                         values.mid(at * columns, rows * columns));
    });
    return affected;
}

Rows Storage::selectValues(const QString& head, int columns, const QVariantList& values, const QString& tail)
{
    Rows rows;
    forChunks(values.size() / columns, kChunks, [&](int at, int n) {
        rows += select(head + QStringLiteral(" VALUES ") + valueRows(n, columns) + QLatin1Char(' ') + tail,
                       values.mid(at * columns, n * columns));
    });
    return rows;
}

QString Storage::arrayLiteral(const QVariantList& values, int columns, int c, bool text)
{
    QString out = QStringLiteral("{");
    for (int i = c; i < values.size(); i += columns) {
        if (i != c)
            out += QLatin1Char(',');
        if (!text) {
            out += QString::number(values.at(i).toLongLong());
            continue;
        }
        out += QLatin1Char('"');
        const QString v = values.at(i).toString();
        for (const QChar ch : v) {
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
    if (values.isEmpty())
        return {};
    const QString head = QStringLiteral("INSERT INTO %1 (%2)").arg(table, columns.join(QStringLiteral(", ")));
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
        params << QStringLiteral("?::%1[]").arg(pgTypes.at(c));
        binds << arrayLiteral(values, n, c, text);
    }
    const QString sql = head + QStringLiteral(" SELECT * FROM unnest(%1) ").arg(params.join(QStringLiteral(", "))) + tail;
    if (returning)
        return select(sql, binds);
    exec(sql, binds);
    return {};
}

void Storage::execRaw(const QString& sql)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        fail(QStringLiteral("exec"), q.lastError());
}

void Storage::fail(const QString& what, const QSqlError& err)
{
    const QString code = err.nativeErrorCode();
    bool transient = false;
    if (m_dialect == Dialect::Postgres) {
        // serialization failure, deadlock, unique race on a claim
        transient = code == QLatin1String("40001") || code == QLatin1String("40P01")
                    || code == QLatin1String("23505");
    } else {
        transient = code == QLatin1String("5") || code == QLatin1String("6")
                    || err.text().contains(QLatin1String("locked"));
    }
    throw DbError(QStringLiteral("%1 failed [%2]: %3").arg(what, code, err.text()), transient);
}
