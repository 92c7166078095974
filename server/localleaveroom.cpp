/*
 * Writes one departure for upload: the member and the time to the second.
 */
#include "localleaveroom.h"

QJsonObject CLocalLeaveRoom::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("member_wxid"), strMemberWxid);
    json.insert(QStringLiteral("ctime"), dtTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return json;
}
