#pragma once

#include "dbtable.h"
#include "server/localenterroom.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

// Joins observed by earlier versions ("JoinRoomInfo"); read and deleted only.
class CDBJoinRoom : public CDBTable
{
public:
    using CDBTable::CDBTable;

    QString TableName() const override { return QStringLiteral("JoinRoomInfo"); }
    void CreateTable() override;
    void UpgradeTable() override;

    QStringList GetRoomList() const;
    QMap<QString, QDateTime> GetRoomFirstTimes() const;
    // Joins (or leaves) per day of the group.
    QMap<QString, int> GetDailyCounts(const QString& roomWxid) const;
    QList<CLocalEnterRoom> GetMembers(const QString& roomWxid) const;
    // True when the statement ran (also when it matched nothing).
    bool DeleteRoom(const QString& roomWxid) const;
};
