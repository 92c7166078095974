/*
 * Writes one member's day, with the message count sent as decimal text.
 */
#include "localmemberdaily.h"

QJsonObject CLocalMemberDaily::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("date"), date.toString(QStringLiteral("yyyy-MM-dd")));
    json.insert(QStringLiteral("talk_number"), QString::number(iMsgCount));
    return json;
}
