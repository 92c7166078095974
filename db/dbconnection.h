/*
 * Declares a single-thread SQLite connection that keeps its file path and connection name so it
 * can be reopened.
 */
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// One open SQLite connection, owned and used by one thread.
class CDBConnection
{
public:
    CDBConnection() = default;
    // Copying is forbidden, so only one object holds this connection's name and state.
    CDBConnection(const CDBConnection&) = delete;
    CDBConnection& operator=(const CDBConnection&) = delete;

    void SetPath(const QString& path) { m_path = path; }
    QString Path() const { return m_path; }
    void SetConnectionName(const QString& name) { m_connectionName = name; }
    QString ConnectionName() const { return m_connectionName; }
    // The writable reference lets a caller clear the handle before the named connection is
    // removed.
    QSqlDatabase& Database() { return m_database; }

    bool Open(const QString& path);
    bool IsOpen() const;
    void Close();
    bool EnsureOpen();

    bool Select(const QString& sql, QSqlQuery& query);
    bool Exec(const QString& sql);
    int Count(const QString& sql);

    bool TableExists(const QString& table);
    bool IndexExists(const QString& index);
    bool ColumnExists(const QString& table, const QString& column);

private:
    QSqlDatabase m_database;
    QString m_path;
    QString m_connectionName;
};
