/*
 * Reads and deletes the join records of the older activity file through the CDBTable query
 * helpers. Lookups by group return counts per day, member rows with times parsed from the stored
 * text, or pages of rows with their rowids, so a caller can walk a large group and delete exactly
 * the rows it read.
 */
#include "dbjoinroom.h"

#include "dbconstants.h"

void CDBJoinRoom::CreateTable()
{
    QSqlQuery query;
    // The key (RoomWxid, MemberWxid, OperateTime) keeps one row per member, group and moment, and
    // the default time is the "never" moment.
    Run(query, QStringLiteral("CREATE TABLE IF NOT EXISTS '%1' (  RoomWxid TEXT, RoomName TEXT, MemberWxid TEXT, MemberName TEXT, OperateType INT DEFAULT 1 , OperateDate INT DEFAULT 20000101, OperateTime DATETIME DEFAULT '2000-01-01 00:00:00.000' , PRIMARY KEY(RoomWxid,MemberWxid,OperateTime) ); "));
}

void CDBJoinRoom::UpgradeTable()
{
    AddColumnIfMissing(QStringLiteral("RoomName"), QStringLiteral("alter table '%1' add 'RoomName' TEXT"));
}

QStringList CDBJoinRoom::GetRoomList() const
{
    return ReadStrings(QStringLiteral("SELECT RoomWxid FROM %1 WHERE COALESCE(RoomWxid, '') <> '' GROUP BY RoomWxid ORDER BY RoomWxid; "));
}

QMap<QString, QDateTime> CDBJoinRoom::GetRoomFirstTimes() const
{
    // Rows at the "never" moment are skipped, and sorting by group and then time puts each group's
    // earliest real moment first.
    return ReadFirstTimes(QStringLiteral("SELECT RoomWxid,OperateTime FROM %1  WHERE OperateTime <> '2000-01-01 00:00:00.000'  GROUP BY RoomWxid,OperateTime ORDER BY RoomWxid,OperateTime; "));
}

QMap<QString, int> CDBJoinRoom::GetDailyCounts(const QString& roomWxid) const
{
    return ReadCounts(QStringLiteral("SELECT OperateDate, COUNT(*) AS EnterCount  FROM %1 WHERE RoomWxid = ?  GROUP BY OperateDate ORDER BY OperateDate; "),
                      {roomWxid});
}

QList<CLocalEnterRoom> CDBJoinRoom::GetMembers(const QString& roomWxid) const
{
    QList<CLocalEnterRoom> result;
    QSqlQuery query;
    if (!Run(query, QStringLiteral("SELECT MemberWxid,OperateTime  FROM %1 WHERE RoomWxid = ? ORDER BY MemberWxid,OperateTime; "),
             {roomWxid}))
        return result;
    while (query.next()) {
        CLocalEnterRoom record;
        record.strRoomWxid = roomWxid;
        // The join table has no inviter column, so the inviter is left empty.
        record.strInviterWxid = QStringLiteral("");
        record.strMemberWxid = query.value(0).toString();
        // Text that does not match kTimeFormat gives an invalid QDateTime.
        record.dtTime = QDateTime::fromString(query.value(1).toString(), DbConstants::kTimeFormat);
        result.append(record);
    }
    return result;
}

bool CDBJoinRoom::DeleteRoom(const QString& roomWxid) const
{
    // An empty id is refused, so rows with an empty group id are never deleted here.
    if (roomWxid.isEmpty())
        return false;
    QSqlQuery query;
    return Run(query, QStringLiteral("DELETE FROM %1  WHERE RoomWxid = ? ;"), {roomWxid});
}

QList<CLocalEnterRoom> CDBJoinRoom::GetRowsAfter(const QString& roomWxid, qint64 afterRowId, int limit) const
{
    QList<CLocalEnterRoom> result;
    QSqlQuery query;
    // To page through a group, pass 0 on the first call and then the last iRowId returned. For
    // example, with limit 500 and rows 1 to 500 read, the next call passes 500.
    if (!Run(query, QStringLiteral("SELECT rowid, MemberWxid, OperateTime FROM %1 WHERE RoomWxid = ? AND rowid > ? ORDER BY rowid LIMIT ?; "),
             {roomWxid, afterRowId, limit}))
        return result;
    while (query.next()) {
        CLocalEnterRoom record;
        record.strRoomWxid = roomWxid;
        record.strInviterWxid = QStringLiteral("");
        record.iRowId = query.value(0).toLongLong();
        record.strMemberWxid = query.value(1).toString();
        record.dtTime = QDateTime::fromString(query.value(2).toString(), DbConstants::kTimeFormat);
        result.append(record);
    }
    return result;
}

bool CDBJoinRoom::DeleteRows(const QString& roomWxid, qint64 firstRowId, qint64 lastRowId) const
{
    return DeleteRowRange(QStringLiteral("RoomWxid"), roomWxid, firstRowId, lastRowId);
}

bool CDBJoinRoom::DeleteRows(const QString& roomWxid, const QList<qint64>& rowIds) const
{
    return DeleteRowIds(QStringLiteral("RoomWxid"), roomWxid, rowIds);
}
