/*
 * Writes one invitation for upload, with the invitee under the member_wxid key and the time to the
 * second.
 */
#include "localinvitedetail.h"

QJsonObject CLocalInviteDetail::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("invite_wxid"), strInviterWxid);
    json.insert(QStringLiteral("member_wxid"), strInviteeWxid);
    json.insert(QStringLiteral("ctime"), dtTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return json;
}
