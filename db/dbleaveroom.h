#pragma once

#include "dbtable.h"
#include "server/localleaveroom.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

// Leaves observed by earlier versions ("LeaveRoomInfo"); read and deleted only.
class CDBLeaveRoom : public CDBTable
{
public:
    using CDBTable::CDBTable;

    QString TableName() const override { return QStringLiteral("LeaveRoomInfo"); }
    void CreateTable() override;
    void UpgradeTable() override;

    QStringList GetRoomList() const;
    QMap<QString, QDateTime> GetRoomFirstTimes() const;
    // Joins (or leaves) per day of the group.
    QMap<QString, int> GetDailyCounts(const QString& roomWxid) const;
    QList<CLocalLeaveRoom> GetMembers(const QString& roomWxid) const;
    // True when the statement ran (also when it matched nothing).
    bool DeleteRoom(const QString& roomWxid) const;
};
