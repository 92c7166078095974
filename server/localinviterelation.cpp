/*
 * Writes one inviter and invitee pair, without the group.
 */
#include "localinviterelation.h"

QJsonObject CLocalInviteRelation::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("invite_wxid"), strInviterWxid);
    json.insert(QStringLiteral("member_wxid"), strInviteeWxid);
    return json;
}
