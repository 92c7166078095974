/*
 * Writes one inviter's totals, with the inviter under member_wxid and both counts as JSON numbers.
 */
#include "localinvitesum.h"

QJsonObject CLocalInviteSum::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("member_wxid"), strInviterWxid);
    json.insert(QStringLiteral("invite_number"), iInviteCount);
    json.insert(QStringLiteral("invite_people_number"), iInviteePeopleCount);
    return json;
}
