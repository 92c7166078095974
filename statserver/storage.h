#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>

#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

using Row = QVariantList;
using Rows = QList<QVariantList>;

// One database connection (SQLite file or PostgreSQL), owned by one thread. The same SQL text
// runs on both; statements are prepared once per connection and values are always bound. Qt Sql
// opens the connection; on SQLite the statements then run on its handle through the C library
// (values as Qt Sql binds and reads them), on PostgreSQL through Qt Sql.
class Storage
{
public:
    enum class Dialect { Sqlite, Postgres };

    Storage(const QString& url, const QString& connectionName);
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // Opens the connection; throws DbError.
    void open();
    void close();
    Dialect dialect() const { return m_dialect; }

    // Write transactions take the write lock up front on SQLite (BEGIN IMMEDIATE).
    void beginWrite();
    void beginRead();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    Rows select(const QString& sql, const QVariantList& binds = {});
    // Runs a statement, returns the number of rows affected.
    int exec(const QString& sql, const QVariantList& binds = {});
    // Multi-row forms, for batches: "head VALUES (?, ...), (?, ...) tail" with `columns` values
    // per row taken from `values`; returns the rows affected. On PostgreSQL they run in chunks
    // of a few fixed sizes (so few statements are prepared); on SQLite the chunks' statements
    // are stepped on the connection's own handle, the values bound where they lie (no QVariant
    // copy per value, no statement text built per chunk).
    int execValues(const QString& head, int columns, const QVariantList& values, const QString& tail = QString());
    // The same with a RETURNING tail: the rows returned.
    Rows selectValues(const QString& head, int columns, const QVariantList& values, const QString& tail);
    // A batch insert "INSERT INTO table (columns) <rows> tail" with `columns.size()` values per
    // row: on PostgreSQL one statement whose columns are bound as arrays (unnest; `pgTypes`
    // names each column's type), on SQLite multi-row VALUES in chunks. Returns what a
    // RETURNING tail returns.
    Rows insertBatch(const QString& table, const QStringList& columns, const QStringList& pgTypes,
                     const QVariantList& values, const QString& tail);
    // A PostgreSQL array literal of the values at column `c` of each row of `columns` values.
    static QString arrayLiteral(const QVariantList& values, int columns, int c, bool text);
    // Runs a statement text without preparing it (DDL, pragmas).
    void execRaw(const QString& sql);

    static bool validUrl(const QString& url, QString* error);

    // Statements run through select() and exec() from now on, with their values, are appended
    // to `sink` (null stops it): the benchmark runs a request's own statements on their own.
    struct Statement
    {
        QString sql;
        QVariantList binds;
    };
    void traceInto(QVector<Statement>* sink) { m_trace = sink; }

private:
    QSqlQuery& prepared(const QString& sql);
    [[noreturn]] void fail(const QString& what, const QSqlError& err);
    [[noreturn]] void fail(const QString& what, const QString& code, const QString& text);
    Rows sqliteValues(const QString& head, int columns, const QVariantList& values, const QString& tail, int* affected);
    sqlite3_stmt* sqlitePrepare(const QString& sql);
    sqlite3_stmt* sqliteCached(const QString& sql);
    void sqliteStep(sqlite3_stmt* st, const QVariantList& values, int from, int count, Rows* rows, int* affected);
    [[noreturn]] void sqliteFail(const QString& what, int rc);

    QString m_url;
    QString m_name;
    Dialect m_dialect = Dialect::Sqlite;
    QSqlDatabase m_db;
    QHash<QString, QSqlQuery*> m_cache;
    // SQLite: the Qt connection's own handle (same library, same connection and transaction)
    // and its prepared statements, owned here and finalized on close. Statements run on it
    // directly: Qt Sql's QVariant per bound and read value cost about as much as SQLite's work.
    sqlite3* m_sqlite = nullptr;
    QHash<QString, sqlite3_stmt*> m_sqliteCache;
    bool m_inTransaction = false;
    QVector<Statement>* m_trace = nullptr;
    bool m_subjournalInMemory = false;
    // SQLite lets one writer in at a time; waiting here beats SQLite's sleeping busy handler.
    std::unique_lock<std::mutex> m_writeLock;
};
