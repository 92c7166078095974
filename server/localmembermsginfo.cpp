/*
 * Writes one member's live daily report. Unlike the history types, it includes the group and sends
 * talk_number as a JSON number. The first and last message times are written to the second.
 */
#include "localmembermsginfo.h"

QJsonObject CLocalMemberMsgInfo::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("date"), date.toString(QStringLiteral("yyyy-MM-dd")));
    json.insert(QStringLiteral("group_wxid"), strRoomWxid);
    json.insert(QStringLiteral("member_wxid"), strMemberWxid);
    json.insert(QStringLiteral("talk_number"), iMsgCount);
    json.insert(QStringLiteral("first_talk_time"), dtFirstMsg.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    json.insert(QStringLiteral("last_talk_time"), dtLastMsg.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return json;
}
