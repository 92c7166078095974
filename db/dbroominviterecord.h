#pragma once

#include "dbtable.h"
#include "server/localinvitedetail.h"
#include "server/localinviterelation.h"

#include <QList>
#include <QMap>
#include <QStringList>

// Invitations observed by earlier versions ("tb_RoomInviteRecord"); read and deleted only.
class CDBRoomInviteRecord : public CDBTable
{
public:
    using CDBTable::CDBTable;

    QString TableName() const override { return QStringLiteral("tb_RoomInviteRecord"); }
    void CreateTable() override;
    void UpgradeTable() override;

    // Group ids in order; rows without one take no part.
    QStringList GetRoomList() const;
    // Invitation rows per inviter (trimmed); rows without an inviter are not counted.
    QMap<QString, int> GetInviteCounts(const QString& roomId) const;
    // Distinct invitees per inviter; rows missing either id are skipped.
    QMap<QString, int> GetInviteePeopleCounts(const QString& roomId) const;
    QList<CLocalInviteRelation> GetInviteRelations(const QString& roomId) const;
    // The time is null when the row holds no readable one.
    QList<CLocalInviteDetail> GetInviteDetails(const QString& roomId) const;
    // True when the statement ran (also when it matched nothing).
    bool DeleteRoom(const QString& roomId) const;
};
