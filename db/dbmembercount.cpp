#include "dbmembercount.h"

#include "dbconstants.h"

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
    return ReadStrings(QStringLiteral("SELECT RoomWxid FROM %1  GROUP BY RoomWxid ORDER BY RoomWxid; "));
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
