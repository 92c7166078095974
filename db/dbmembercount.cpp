/*
 * Reads and deletes the daily member counts of the older activity file. Before upload, it can also
 * add zero-count rows for groups that have activity but were never counted. Room lists skip empty
 * ids, and first times skip the "never" moment.
 */
#include "dbmembercount.h"

#include "dbconnection.h"
#include "dbconstants.h"
#include "dbjoinroom.h"
#include "dbleaveroom.h"
#include "dbmembermsg.h"

void CDBMemberCount::CreateTable()
{
    QSqlQuery query;
    Run(query, QStringLiteral("CREATE TABLE IF NOT EXISTS '%1' (  CountDate INT, RoomWxid TEXT, RoomName TEXT, MemberCount INT DEFAULT(0) , FirstUpdateTime DATETIME, LastUpdateTime DATETIME,UpdateCount INT DEFAULT(0) , PRIMARY KEY (CountDate,RoomWxid) ); "));
}

void CDBMemberCount::UpgradeTable()
{
    AddColumnIfMissing(QStringLiteral("RoomName"), QStringLiteral("alter table '%1' add 'RoomName' TEXT"));
}

QStringList CDBMemberCount::GetRoomList() const
{
    return ReadStrings(QStringLiteral("SELECT RoomWxid FROM %1 WHERE COALESCE(RoomWxid, '') <> '' GROUP BY RoomWxid ORDER BY RoomWxid; "));
}

QMap<QString, QDateTime> CDBMemberCount::GetRoomFirstTimes() const
{
    return ReadFirstTimes(QStringLiteral("SELECT RoomWxid,FirstUpdateTime FROM %1  WHERE FirstUpdateTime <> '2000-01-01 00:00:00.000'  GROUP BY RoomWxid,FirstUpdateTime ORDER BY RoomWxid,FirstUpdateTime; "));
}

QMap<QString, int> CDBMemberCount::GetMemberCounts(const QString& roomWxid) const
{
    return ReadCounts(QStringLiteral("SELECT CountDate, MemberCount  FROM %1 WHERE RoomWxid = ?  ORDER BY CountDate; "),
                      {roomWxid});
}

bool CDBMemberCount::DeleteRoom(const QString& roomWxid) const
{
    if (roomWxid.isEmpty())
        return false;
    QSqlQuery query;
    return Run(query, QStringLiteral("DELETE FROM %1  WHERE RoomWxid = ? ;"), {roomWxid});
}

bool CDBMemberCount::AddUncountedRooms()
{
    if (!Connection())
        return false;
    QStringList days;
    // The join, leave and message tables are built here only for their names, and each one present
    // in the file adds a (day, group) select to the union.
    auto source = [&](const CDBTable& table, const char* dayColumn) {
        if (Connection()->TableExists(table.TableName()))
            days << QStringLiteral("SELECT %1 AS Day, RoomWxid AS Room FROM %2").arg(QLatin1String(dayColumn), table.TableName());
    };
    source(CDBJoinRoom(), "OperateDate");
    source(CDBLeaveRoom(), "OperateDate");
    source(CDBMemberMsg(), "MsgDate");
    if (days.isEmpty())
        return true;
    QString uncounted = QStringLiteral("SELECT DISTINCT Day, Room, 0 FROM (") + days.join(QStringLiteral(" UNION "))
        + QStringLiteral(") WHERE COALESCE(Room, '') <> ''");
    // A group with a count on any day is left out entirely, not only on the days it was counted.
    if (IsTableExist())
        uncounted += QStringLiteral(" AND Room NOT IN (SELECT RoomWxid FROM %1 WHERE RoomWxid IS NOT NULL)").arg(TableName());
    // A file without such a group is left as it is.
    QSqlQuery query;
    // Counting first means a file with no such group is left untouched, and this table is not
    // created for nothing.
    if (!Run(query, QStringLiteral("SELECT COUNT(*) FROM (") + uncounted + QStringLiteral(");")) || !query.next())
        return false;
    if (query.value(0).toInt() == 0)
        return true;
    if (!IsTableExist())
        CreateTable();
    // For example, group A with joins on day 1, messages on days 1 and 2, and no count row gets
    // rows (1, A, 0) and (2, A, 0); DISTINCT keeps each pair once, which fits the (CountDate,
    // RoomWxid) key.
    return Run(query, QStringLiteral("INSERT INTO %1 (CountDate, RoomWxid, MemberCount) ") + uncounted + QLatin1Char(';'));
}
