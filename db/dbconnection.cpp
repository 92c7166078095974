/*
 * Wraps one named Qt SQLite connection. Open registers or reuses the connection and opens the
 * file, and the query helpers reopen it through EnsureOpen before they run anything. Select
 * accepts only statements that start with SELECT, Exec accepts only the others, and Count returns
 * the first column of the last row of a COUNT query.
 */
#include "dbconnection.h"

#include <QDir>
#include <QSqlRecord>
#include <QThread>
#include <QVariant>
#include <qtutils.h>

bool CDBConnection::Open(const QString& path)
{
    m_path.clear();
    if (path.trimmed().isEmpty())
        return false;
    // A forward slash at index 1 or later is used; otherwise the last backslash is tried, as in
    // "C:\\db\\a.db". A path whose only separator is at index 0 fails.
    int sep = path.lastIndexOf(QLatin1Char('/'));
    if (sep <= 0)
        sep = path.lastIndexOf(QLatin1Char('\\'));
    if (sep < 1)
        return false;
    // The path is kept even when opening fails, so EnsureOpen can try it again.
    m_path = path;
    const QString dir = path.left(sep);
    if (!QDir(dir).exists())
        QtUtils::Mkpath(dir);
    // The default name joins the path and the thread id, so each thread gets its own registered
    // connection to a file.
    if (m_connectionName.isEmpty())
        m_connectionName = path + QLatin1Char('_')
            + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()));
    // Reopening after Close reuses the registered connection of this name.
    m_database = QSqlDatabase::contains(m_connectionName)
        ? QSqlDatabase::database(m_connectionName, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_database.setDatabaseName(path);
    return m_database.open();
}

bool CDBConnection::IsOpen() const
{
    return m_database.isOpen();
}

void CDBConnection::Close()
{
    m_path.clear();
    m_database.close();
}

bool CDBConnection::EnsureOpen()
{
    if (IsOpen())
        return true;
    // After Close the stored path is empty, so EnsureOpen fails until Open is called again.
    const QString path = m_path; // Open clears the stored path first
    return Open(path);
}

namespace {
bool IsSelect(const QString& sql)
{
    return sql.trimmed().toUpper().startsWith(QLatin1String("SELECT"));
}
} // namespace

bool CDBConnection::Select(const QString& sql, QSqlQuery& query)
{
    query.clear();
    if (!IsSelect(sql) || !EnsureOpen())
        return false;
    query = m_database.exec(sql);
    return true;
}

bool CDBConnection::Exec(const QString& sql)
{
    if (IsSelect(sql) || !EnsureOpen())
        return false;
    m_database.exec(sql);
    return true;
}

int CDBConnection::Count(const QString& sql)
{
    const QString upper = sql.trimmed().toUpper();
    // "COUNT(" must appear after position 0. A rejected statement or a database that will not open
    // gives -1, while a query with no rows gives 0.
    if (upper.isEmpty() || !upper.startsWith(QLatin1String("SELECT")) || upper.indexOf(QLatin1String("COUNT(")) <= 0
        || !EnsureOpen())
        return -1;
    QSqlQuery query = m_database.exec(sql);
    int count = 0;
    while (query.next())
        count = query.value(0).toInt();
    return count;
}

bool CDBConnection::TableExists(const QString& table)
{
    return Count(QStringLiteral("select count(*) from sqlite_master where type='table' and name='%1'; ").arg(table)) > 0;
}

bool CDBConnection::IndexExists(const QString& index)
{
    QSqlQuery query = m_database.exec(
        QStringLiteral("select count(*) from sqlite_master where type='index' and name ='%1'").arg(index));
    return query.next() && query.value(0).toInt() > 0;
}

bool CDBConnection::ColumnExists(const QString& table, const QString& column)
{
    QSqlQuery query = m_database.exec(QStringLiteral("PRAGMA table_info('%1')").arg(table));
    while (query.next()) {
        if (query.value(QStringLiteral("name")).toString() == column)
            return true;
    }
    return false;
}
