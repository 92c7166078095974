/*
 * Builds per-member activity rows for one group from a member answer, turning text figures into
 * non-negative counts and missing times into a fixed date. ListFromAnswer keeps only members the
 * host currently lists for the group. It then adds an empty row for each listed member the answer
 * skipped.
 */
#include "activemembersum.h"

#include "taskhelper.h"

#include <QJsonArray>
#include <QSet>
#include <zuduvivo.h>

namespace {
// Missing or unreadable times show as the start of 2000.
QDateTime Time(const QJsonObject& json, const char* key)
{
    const QDateTime time =
        QDateTime::fromString(json.value(QLatin1String(key)).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A missing key, or a text in any other format, yields 2000-01-01 00:00:00 instead of an
    // invalid QDateTime.
    return time.isValid() ? time : QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0));
}
} // namespace

void CActiveMemberSum::Reset()
{
    *this = CActiveMemberSum();
}

void CActiveMemberSum::InitEmpty(const QString& roomWxid, const QString& memberWxid)
{
    Reset();
    strRoomWxid = roomWxid;
    strMemberWxid = memberWxid;
}

void CActiveMemberSum::FromJson(const QJsonObject& json, const QString& roomWxid)
{
    Reset();
    if (json.isEmpty())
        return;
    ZUdUvivo* host = ZUdUvivo::Instance();
    strRoomWxid = roomWxid;
    strRoomName = host->NickName(roomWxid, QString());
    strMemberWxid = json.value(QStringLiteral("member_wxid")).toString();
    strMemberName = host->NickName(strMemberWxid, roomWxid);
    // Negative figures from the server are clamped to 0.
    iMsgCount = qMax(0, CTaskHelper::TextNumber(json, "talk_number"));
    iActiveDays = qMax(0, CTaskHelper::TextNumber(json, "active_day_number"));
    dtLastMsg = Time(json, "last_talk_time");
    dtJoin = Time(json, "in_time");
}

CActiveMemberSum CActiveMemberSum::fromJson(const QJsonObject& json, const QString& roomWxid)
{
    CActiveMemberSum sum;
    sum.FromJson(json, roomWxid);
    return sum;
}

QList<CActiveMemberSum> CActiveMemberSum::ListFromAnswer(const QString& roomWxid, const QJsonArray& data)
{
    // The member list keeps the host's order, so rows without figures come out stable.
    const QStringList members = ZUdUvivo::Instance()->RoomInfo(roomWxid).MemberList();
    const QSet<QString> memberSet(members.begin(), members.end());
    QList<CActiveMemberSum> rows;
    QSet<QString> kept;
    for (const QJsonValue& value : data) {
        const CActiveMemberSum row = fromJson(value.toObject(), roomWxid);
        // The first row for a member wins, and ids outside the host's member list are dropped.
        // With members [a, b, c] and answer rows [b, x, b], the result is b from the answer, then
        // empty rows for a and c.
        if (!kept.contains(row.strMemberWxid) && memberSet.contains(row.strMemberWxid)) {
            rows.append(row);
            kept.insert(row.strMemberWxid);
        }
    }
    for (const QString& member : members) {
        if (kept.contains(member))
            continue;
        CActiveMemberSum row;
        row.InitEmpty(roomWxid, member);
        rows.append(row);
        kept.insert(member);
    }
    return rows;
}
