#pragma once

#include "dbtable.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

// Member counts per group and day ("MemberCountDaily").
class CDBMemberCount : public CDBTable
{
public:
    using CDBTable::CDBTable;

    QString TableName() const override { return QStringLiteral("MemberCountDaily"); }
    void CreateTable() override;
    void UpgradeTable() override;

    // Group ids in order; rows without one take no part.
    QStringList GetRoomList() const;
    QMap<QString, QDateTime> GetRoomFirstTimes() const;
    QMap<QString, int> GetMemberCounts(const QString& roomWxid) const;
    bool DeleteRoom(const QString& roomWxid) const;
    // Gives every group that has joins, leaves or messages but no member count a row for
    // each of those days, with member count 0 (unknown), so its day figures are built and
    // marked sent like any other group's. Run once, on a history file nothing was sent from;
    // creates this table when the file lacks it. True when it ran.
    bool AddUncountedRooms();
};
