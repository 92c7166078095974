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

    QStringList GetRoomList() const;
    QMap<QString, QDateTime> GetRoomFirstTimes() const;
    QMap<QString, int> GetMemberCounts(const QString& roomWxid) const;
    bool DeleteRoom(const QString& roomWxid) const;
};
