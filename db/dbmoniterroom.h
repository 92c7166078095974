#pragma once

#include "dbtable.h"

// Groups that earlier versions watched for invitations ("tb_moniter_room").
class CDBMoniterRoom : public CDBTable
{
public:
    using CDBTable::CDBTable;

    QString TableName() const override { return QStringLiteral("tb_moniter_room"); }
    void CreateTable() override;
    void UpgradeTable() override;

    // True when the statement ran (also when it matched nothing).
    bool DeleteRoom(const QString& roomId) const;
};
