/*
 * Writes one member's history batch. The three times are written to the second, or as empty text
 * when unset, and the days go in list order under dailys. The group is not written; it is passed
 * beside the batch.
 */
#include "localmemberdailylist.h"

#include <QJsonArray>

namespace {
// A time never set travels as empty text.
QString TimeText(const QDateTime& time)
{
    return time.isNull() ? QString() : time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
} // namespace

QJsonObject CLocalMemberDailyList::toJson() const
{
    QJsonArray dailys;
    for (const CLocalMemberDaily& daily : listDailys)
        dailys.append(daily.toJson());
    QJsonObject json;
    json.insert(QStringLiteral("member_wxid"), strMemberWxid);
    json.insert(QStringLiteral("in_time"), TimeText(dtFirstJoin));
    json.insert(QStringLiteral("first_talk_time"), TimeText(dtFirstMsg));
    json.insert(QStringLiteral("last_talk_time"), TimeText(dtLastMsg));
    json.insert(QStringLiteral("dailys"), dailys);
    return json;
}
