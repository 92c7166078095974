/*
 * Reads and deletes the first and last times of each group member in the older activity file, with
 * one row per member of a group.
 */
#include "dbmemberinfo.h"

#include "dbconstants.h"

void CDBMemberInfo::CreateTable()
{
    QSqlQuery query;
    // The key (RoomWxid, MemberWxid) allows one row per member of a group, so each time lookup
    // matches at most one row, and every time defaults to the "never" moment.
    Run(query, QStringLiteral("CREATE TABLE IF NOT EXISTS '%1' (  RoomWxid TEXT, RoomName TEXT, MemberWxid TEXT, MemberName TEXT, FirstMsgTime DATETIME DEFAULT '2000-01-01 00:00:00.000', LastMsgTime DATETIME DEFAULT '2000-01-01 00:00:00.000', FirstJoinTime DATETIME DEFAULT '2000-01-01 00:00:00.000', LastJoinTime DATETIME DEFAULT '2000-01-01 00:00:00.000', FirstLeaveTime DATETIME DEFAULT '2000-01-01 00:00:00.000', LastLeaveTime DATETIME DEFAULT '2000-01-01 00:00:00.000', PRIMARY KEY (RoomWxid,MemberWxid) ); "));
}

void CDBMemberInfo::UpgradeTable()
{
    AddColumnIfMissing(QStringLiteral("RoomName"), QStringLiteral("alter table '%1' add 'RoomName' TEXT"));
}

QStringList CDBMemberInfo::GetRoomList() const
{
    // Unlike the room lists of the other tables, this statement keeps rows whose group id is empty
    // or NULL.
    return ReadStrings(QStringLiteral("SELECT RoomWxid FROM %1  GROUP BY RoomWxid ORDER BY RoomWxid; "));
}

QMap<QString, QDateTime> CDBMemberInfo::GetRoomFirstTimes() const
{
    // Members with no message hold the "never" moment and are skipped, and each group's earliest
    // real message time sorts first.
    return ReadFirstTimes(QStringLiteral("SELECT RoomWxid,FirstMsgTime FROM %1  WHERE FirstMsgTime <> '2000-01-01 00:00:00.000'  GROUP BY RoomWxid,FirstMsgTime ORDER BY RoomWxid,FirstMsgTime; "));
}

QDateTime CDBMemberInfo::GetFirstJoinTime(const QString& roomWxid, const QString& memberWxid) const
{
    return ReadTime(QStringLiteral("SELECT FirstJoinTime FROM %1  WHERE RoomWxid = ? AND MemberWxid = ?  ORDER BY RoomWxid, MemberWxid; "),
                    {roomWxid, memberWxid});
}

QDateTime CDBMemberInfo::GetFirstMsgTime(const QString& roomWxid, const QString& memberWxid) const
{
    return ReadTime(QStringLiteral("SELECT FirstMsgTime FROM %1  WHERE RoomWxid = ? AND MemberWxid = ?  ORDER BY RoomWxid, MemberWxid; "),
                    {roomWxid, memberWxid});
}

QDateTime CDBMemberInfo::GetLastMsgTime(const QString& roomWxid, const QString& memberWxid) const
{
    return ReadTime(QStringLiteral("SELECT LastMsgTime FROM %1  WHERE RoomWxid = ? AND MemberWxid = ?  ORDER BY RoomWxid, MemberWxid; "),
                    {roomWxid, memberWxid});
}

bool CDBMemberInfo::DeleteMember(const QString& roomWxid, const QString& memberWxid) const
{
    QSqlQuery query;
    // No empty-id check is made, so the statement runs for any pair given.
    return Run(query, QStringLiteral("DELETE FROM %1  WHERE RoomWxid = ? AND MemberWxid = ? ;"), {roomWxid, memberWxid});
}
