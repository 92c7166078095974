/*
 * Creates, upgrades and deletes from the older file's table of watched groups, with one row per
 * room_id.
 */
#include "dbmoniterroom.h"

void CDBMoniterRoom::CreateTable()
{
    QSqlQuery query;
    Run(query, QStringLiteral("CREATE TABLE IF NOT EXISTS '%1' ( room_id TEXT PRIMARY KEY UNIQUE, room_name TEXT NULL, "
                              "flag INT, timestamp DATETIME NOT NULL ); "));
}

void CDBMoniterRoom::UpgradeTable()
{
    AddColumnIfMissing(QStringLiteral("room_name"), QStringLiteral("alter table '%1' add 'room_name' TEXT"));
}

bool CDBMoniterRoom::DeleteRoom(const QString& roomId) const
{
    QSqlQuery query;
    // An empty id is not refused; it deletes only a row whose room_id is empty.
    return Run(query, QStringLiteral("DELETE FROM '%1'  WHERE room_id = ?;"), {roomId});
}
