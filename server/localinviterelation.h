#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// One distinct inviter and invitee pair of a group.
class CLocalInviteRelation
{
public:
    QString strRoomWxid; // not written
    QString strInviterWxid;
    QString strInviteeWxid;

    QJsonObject toJson() const;
};
Q_DECLARE_METATYPE(CLocalInviteRelation)
Q_DECLARE_METATYPE(QList<CLocalInviteRelation>)
