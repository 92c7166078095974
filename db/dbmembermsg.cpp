/*
 * Reads and deletes the daily message sums of the older activity file, with one row per group,
 * member and day. Group totals add up the counts of all members for each day, and talker counts
 * count the members who wrote on each day.
 */
#include "dbmembermsg.h"

#include "dbconstants.h"

void CDBMemberMsg::CreateTable()
{
    QSqlQuery query;
    // The key (RoomWxid, MemberWxid, MsgDate) holds one total per member per day, so
    // GetMemberDailyMsgCounts can read it without grouping.
    Run(query, QStringLiteral("CREATE TABLE IF NOT EXISTS '%1' (  RoomWxid TEXT, RoomName TEXT, MemberWxid TEXT, MemberName TEXT, MsgDate INT DEFAULT 20000101 , MsgCount INT DEFAULT 0, FirstMsgTime DATETIME DEFAULT '2000-01-01 00:00:00.000', LastMsgTime DATETIME DEFAULT '2000-01-01 00:00:00.000' , PRIMARY KEY (RoomWxid,MemberWxid,MsgDate) ); "));
}

void CDBMemberMsg::UpgradeTable()
{
    AddColumnIfMissing(QStringLiteral("RoomName"), QStringLiteral("alter table '%1' add 'RoomName' TEXT"));
}

QStringList CDBMemberMsg::GetRoomList() const
{
    return ReadStrings(QStringLiteral("SELECT RoomWxid FROM %1 WHERE COALESCE(RoomWxid, '') <> '' GROUP BY RoomWxid ORDER BY RoomWxid; "));
}

QMap<QString, QDateTime> CDBMemberMsg::GetRoomFirstTimes() const
{
    // Unlike the member-count and member-info versions, this statement does not skip the "never"
    // moment.
    return ReadFirstTimes(QStringLiteral("SELECT RoomWxid,FirstMsgTime FROM %1  GROUP BY RoomWxid,FirstMsgTime ORDER BY RoomWxid,FirstMsgTime; "));
}

QList<QPair<QString, QString>> CDBMemberMsg::GetRoomMembers() const
{
    QList<QPair<QString, QString>> result;
    QSqlQuery query;
    if (!Run(query, QStringLiteral("SELECT RoomWxid,MemberWxid FROM %1 WHERE COALESCE(RoomWxid, '') <> '' AND COALESCE(MemberWxid, '') <> ''  GROUP BY RoomWxid,MemberWxid ORDER BY RoomWxid,MemberWxid; ")))
        return result;
    while (query.next())
        result.append(qMakePair(query.value(0).toString(), query.value(1).toString()));
    return result;
}

QMap<QString, int> CDBMemberMsg::GetDailyMsgCounts(const QString& roomWxid) const
{
    // For example, members a and b with 3 and 4 messages on one day give that day 7.
    return ReadCounts(QStringLiteral("SELECT MsgDate, SUM(MsgCount) AS MsgCount  FROM %1 WHERE RoomWxid = ?  GROUP BY MsgDate ORDER BY MsgDate; "),
                      {roomWxid});
}

QMap<QString, int> CDBMemberMsg::GetMemberDailyMsgCounts(const QString& roomWxid, const QString& memberWxid) const
{
    return ReadCounts(QStringLiteral("SELECT MsgDate, MsgCount  FROM %1 WHERE RoomWxid = ? AND MemberWxid = ? ORDER BY MsgDate; "),
                      {roomWxid, memberWxid});
}

// For example, a and b both writing on one day give that day 2, however many messages each one
// wrote.
QMap<QString, int> CDBMemberMsg::GetDailyTalkerCounts(const QString& roomWxid) const
{
    // The statement groups by (day, member), so each member counts once per day.
    return ReadRowsPerKey(QStringLiteral("SELECT MsgDate, MemberWxid  FROM %1 WHERE RoomWxid = ?  GROUP BY MsgDate, MemberWxid ORDER BY MsgDate; "),
                          {roomWxid});
}

bool CDBMemberMsg::DeleteMember(const QString& roomWxid, const QString& memberWxid) const
{
    QSqlQuery query;
    // As with member info, no empty-id check is made.
    return Run(query, QStringLiteral("DELETE FROM %1  WHERE RoomWxid = ? AND MemberWxid = ? ;"), {roomWxid, memberWxid});
}
