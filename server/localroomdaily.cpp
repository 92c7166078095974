/*
 * Writes one group's day. The date is written as yyyy-MM-dd and every count as decimal text
 * through QString::number. The group itself is passed beside the batch.
 */
#include "localroomdaily.h"

QJsonObject CLocalRoomDaily::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("date"), date.toString(QStringLiteral("yyyy-MM-dd")));
    json.insert(QStringLiteral("member_number"), QString::number(iMemberCount));
    json.insert(QStringLiteral("in_number"), QString::number(iJoinCount));
    json.insert(QStringLiteral("out_number"), QString::number(iLeaveCount));
    json.insert(QStringLiteral("talk_people_number"), QString::number(iTalkerCount));
    json.insert(QStringLiteral("talk_number"), QString::number(iMsgCount));
    return json;
}
