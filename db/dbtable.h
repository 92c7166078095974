#pragma once

#include <QDateTime>
#include <QMap>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

class CDBConnection;

// Base of one table on one connection: create when missing, upgrade older layouts, drop,
// count. Operations do nothing (or return their failure value) without a connection.
class CDBTable
{
public:
    CDBTable() = default;
    explicit CDBTable(CDBConnection* connection) : m_connection(connection) {}
    virtual ~CDBTable() = default;
    CDBTable(const CDBTable&) = delete;
    CDBTable& operator=(const CDBTable&) = delete;

    virtual void CheckTable();
    virtual void DropTable();
    virtual QString TableName() const { return QString(); }
    virtual void CreateTable() {}
    virtual void UpgradeTable() {}

    void SetConnection(CDBConnection* connection) { m_connection = connection; }
    CDBConnection* Connection() const { return m_connection; }
    bool IsTableExist() const;
    int Count() const;

    static QString JoinQuoted(const QStringList& items);

    // Rows whose given columns hold nothing (NULL or empty text) in any of them; such rows
    // name no group or member and are never uploaded. -1 without the table.
    int CountRowsWithout(const QStringList& columns) const;

protected:
    // Prepares sql with the table name for %1, binds values in order and executes it. A
    // failure is written to the host's log as "error:%1 sql:%2"; false then, and the query
    // holds no rows.
    bool Run(QSqlQuery& query, const QString& sql, const QVariantList& values = {}) const;
    // Adds the column with the statement when the table lacks it.
    void AddColumnIfMissing(const QString& column, const QString& sql) const;
    // The first column of every row as text.
    QStringList ReadStrings(const QString& sql, const QVariantList& values = {}) const;
    // First column as key text, second as count.
    QMap<QString, int> ReadCounts(const QString& sql, const QVariantList& values = {}) const;
    // First column as key text, the number of rows that carry it.
    QMap<QString, int> ReadRowsPerKey(const QString& sql, const QVariantList& values = {}) const;
    // (group, moment) rows to each group's earliest moment; moments that do not parse take
    // no part, so a malformed row cannot hide the real first time.
    QMap<QString, QDateTime> ReadFirstTimes(const QString& sql) const;
    // The moment of the last row; null for no row or the "never" value.
    QDateTime ReadTime(const QString& sql, const QVariantList& values) const;
    // Deletes the rows of the group (in roomColumn) with these row ids; true when the
    // statement ran or there was nothing to delete.
    bool DeleteRowIds(const QString& roomColumn, const QString& room, const QList<qint64>& rowIds) const;
    // Deletes the rows of the group with row ids first..last; true when the statement ran.
    bool DeleteRowRange(const QString& roomColumn, const QString& room, qint64 first, qint64 last) const;

private:
    CDBConnection* m_connection = nullptr;
};
