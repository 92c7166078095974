/*
 * Holds one group's activity for one day. The object is filled either empty for a day and group
 * from the host's member count, or from one server JSON row. ListFromAnswer turns a whole answer
 * array into rows.
 */
#include "activedailysum.h"

#include "taskhelper.h"

#include <QJsonArray>
#include <zuduvivo.h>

// Assigning a default-constructed object clears every field before the object is refilled.
void CActiveDailySum::Reset()
{
    *this = CActiveDailySum();
}

void CActiveDailySum::InitFrom(const QDate& day, const QString& roomWxid)
{
    Reset();
    date = day;
    strRoomWxid = roomWxid;
    // The member count is clamped to 1..500, so a count of 0 becomes 1.
    iMemberNumber = qBound(1, ZUdUvivo::Instance()->GetRoomMemberCount(roomWxid), 500);
}

void CActiveDailySum::FromJson(const QJsonObject& json)
{
    Reset();
    // An empty row stays at the defaults, with an invalid date.
    if (json.isEmpty())
        return;
    // A date that does not match yyyy-MM-dd gives an invalid QDate.
    date = QDate::fromString(json.value(QStringLiteral("date")).toString(), QStringLiteral("yyyy-MM-dd"));
    strRoomWxid = json.value(QStringLiteral("group_wxid")).toString();
    iMemberNumber = qBound(1, CTaskHelper::TextNumber(json, "member_number"), 500);
    // Negative counts from the server become 0.
    iJoinCount = qMax(0, CTaskHelper::TextNumber(json, "in_number"));
    iLeaveCount = qMax(0, CTaskHelper::TextNumber(json, "out_number"));
    iMsgCount = qMax(0, CTaskHelper::TextNumber(json, "talk_number"));
    iTalkerCount = qMax(0, CTaskHelper::TextNumber(json, "talk_people_number"));
}

CActiveDailySum CActiveDailySum::fromJson(const QJsonObject& json)
{
    CActiveDailySum sum;
    sum.FromJson(json);
    return sum;
}

QList<CActiveDailySum> CActiveDailySum::ListFromAnswer(const QJsonArray& data)
{
    QList<CActiveDailySum> rows;
    // Each element gives one row, in array order. A non-object element becomes an empty object and
    // therefore a default row.
    for (const QJsonValue& value : data)
        rows.append(fromJson(value.toObject()));
    return rows;
}
