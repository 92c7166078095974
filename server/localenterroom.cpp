/*
 * Writes one join for the history upload. The group and row id stay local, and the time is written
 * to the second.
 */
#include "localenterroom.h"

QJsonObject CLocalEnterRoom::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("invite_wxid"), strInviterWxid);
    json.insert(QStringLiteral("member_wxid"), strMemberWxid);
    json.insert(QStringLiteral("ctime"), dtTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return json;
}
