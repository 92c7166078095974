/*
 * CDBTable's shared table work runs on one CDBConnection. CheckTable creates a missing table and
 * then upgrades it. Every statement goes through Run, which puts the table name in for %1, binds
 * positional values and logs any failure. The Read helpers turn result rows into lists, maps or
 * times, and the Delete helpers build rowid statements for one group.
 */
#include "dbtable.h"

#include "dbconnection.h"
#include "dbconstants.h"
#include "base/zstatlogging.h"

#include <QSqlError>
#include <zuduvivo.h>

void CDBTable::CheckTable()
{
    // Without a connection, or with the base class's empty TableName, there is nothing to check.
    if (!m_connection || TableName().isEmpty())
        return;
    if (!m_connection->TableExists(TableName()))
        CreateTable();
    // UpgradeTable also runs straight after CreateTable, so a derived upgrade must accept a fresh
    // table; AddColumnIfMissing then finds its column already present and does nothing.
    UpgradeTable();
}

void CDBTable::DropTable()
{
    if (!m_connection)
        return;
    QSqlQuery query(m_connection->Database());
    // Run fills %1, so the statement becomes DROP TABLE 'name'.
    Run(query, QStringLiteral("DROP TABLE '%1'; "));
}

bool CDBTable::IsTableExist() const
{
    // If any of the three tests fails, Count and CountRowsWithout return -1.
    return m_connection && !TableName().isEmpty() && m_connection->TableExists(TableName());
}

int CDBTable::Count() const
{
    if (!IsTableExist())
        return -1;
    return m_connection->Count(QStringLiteral("select count(*) from %1;").arg(TableName()));
}

QString CDBTable::JoinQuoted(const QStringList& items)
{
    // Items go in as given, each between apostrophes. {"a","b"} gives 'a','b', and an empty list
    // gives empty text.
    QString joined;
    for (const QString& item : items) {
        if (joined.isEmpty())
            joined = QStringLiteral("'%1'").arg(item);
        else
            joined += QStringLiteral(",'%1'").arg(item);
    }
    return joined;
}

int CDBTable::CountRowsWithout(const QStringList& columns) const
{
    if (!IsTableExist() || columns.isEmpty())
        return -1;
    QStringList empty;
    for (const QString& column : columns)
        empty << QStringLiteral("COALESCE(%1, '') = ''").arg(column);
    return m_connection->Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2;").arg(TableName(), empty.join(QStringLiteral(" OR "))));
}

bool CDBTable::Run(QSqlQuery& query, const QString& sql, const QVariantList& values) const
{
    if (!m_connection || !m_connection->EnsureOpen())
        return false;
    // Only %1 is replaced. Statements that already hold the name, such as those DeleteRowIds
    // formats, carry no %1 and pass through unchanged.
    const QString text = sql.contains(QLatin1String("%1")) ? sql.arg(TableName()) : sql;
    // A new query on this connection's database replaces whatever the caller passed, so callers
    // can hand in a default-constructed QSqlQuery.
    query = QSqlQuery(m_connection->Database());
    bool ok = query.prepare(text);
    if (ok) {
        for (const QVariant& value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok) {
        const QString error = query.lastError().text();
        qCDebug(lcDb) << "statement failed:" << error << text;
        ZUdUvivo::LogInfo(QStringLiteral("error:%1 sql:%2").arg(error, text));
        // After clear the query has no rows, so the readers' next() loops end at once.
        query.clear();
    }
    return ok;
}

void CDBTable::AddColumnIfMissing(const QString& column, const QString& sql) const
{
    // Nothing is done when the column exists. A failing ALTER is only logged by Run.
    if (!m_connection || m_connection->ColumnExists(TableName(), column))
        return;
    QSqlQuery query;
    Run(query, sql);
}

QStringList CDBTable::ReadStrings(const QString& sql, const QVariantList& values) const
{
    QStringList result;
    QSqlQuery query;
    if (!Run(query, sql, values))
        return result;
    while (query.next())
        result.append(query.value(0).toString());
    return result;
}

QMap<QString, int> CDBTable::ReadCounts(const QString& sql, const QVariantList& values) const
{
    QMap<QString, int> result;
    QSqlQuery query;
    if (!Run(query, sql, values))
        return result;
    while (query.next())
        result.insert(query.value(0).toString(), query.value(1).toInt());
    return result;
}

QMap<QString, int> CDBTable::ReadRowsPerKey(const QString& sql, const QVariantList& values) const
{
    QMap<QString, int> result;
    QSqlQuery query;
    if (!Run(query, sql, values))
        return result;
    while (query.next())
        ++result[query.value(0).toString()];
    return result;
}

QMap<QString, QDateTime> CDBTable::ReadFirstTimes(const QString& sql) const
{
    QMap<QString, QDateTime> result;
    QSqlQuery query;
    if (!Run(query, sql))
        return result;
    while (query.next()) {
        const QString room = query.value(0).toString();
        const QDateTime time = QDateTime::fromString(query.value(1).toString(), DbConstants::kTimeFormat);
        if (!time.isValid())
            continue;
        auto it = result.find(room);
        if (it == result.end())
            result.insert(room, time);
        else if (time < it.value())
            it.value() = time;
    }
    return result;
}

QDateTime CDBTable::ReadTime(const QString& sql, const QVariantList& values) const
{
    QString text;
    QSqlQuery query;
    if (Run(query, sql, values)) {
        // Every row overwrites text, so the last row's value wins.
        while (query.next())
            text = query.value(0).toString();
    }
    // A failed statement, no rows or kNeverTime all give a null QDateTime. Text that does not
    // parse comes back from fromString as an invalid one.
    if (text.isEmpty() || text == DbConstants::kNeverTime)
        return QDateTime();
    return QDateTime::fromString(text, DbConstants::kTimeFormat);
}

bool CDBTable::DeleteRowIds(const QString& roomColumn, const QString& room, const QList<qint64>& rowIds) const
{
    // An empty id list counts as success and never touches the database.
    if (rowIds.isEmpty())
        return true;
    QStringList ids;
    for (qint64 id : rowIds)
        ids << QString::number(id);
    QSqlQuery query;
    // The ids are written into the statement as numbers and the group is bound: {3, 7} gives
    // "rowid IN (3,7)".
    return Run(query, QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND rowid IN (%3);").arg(TableName(), roomColumn, ids.join(QLatin1Char(','))),
               {room});
}

bool CDBTable::DeleteRowRange(const QString& roomColumn, const QString& room, qint64 first, qint64 last) const
{
    // An empty group or a reversed range returns false without running anything. first == last
    // deletes a single row.
    if (room.isEmpty() || first > last)
        return false;
    QSqlQuery query;
    return Run(query, QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND rowid BETWEEN ? AND ?;").arg(TableName(), roomColumn),
               {room, first, last});
}
