/*
 * Builds rows of members who left a group from a leave-list answer. The ids, the stored name and
 * the leave time come from the JSON; the group name and the in-group name come from the host.
 */
#include "activeleavememberinfo.h"

#include <QJsonArray>
#include <zuduvivo.h>

void CActiveLeaveMemberInfo::Reset()
{
    *this = CActiveLeaveMemberInfo();
}

void CActiveLeaveMemberInfo::FromJson(const QJsonObject& json, const QString& roomWxid)
{
    Reset();
    // An empty object yields a fully reset row, with even the group id left empty.
    if (json.isEmpty())
        return;
    ZUdUvivo* host = ZUdUvivo::Instance();
    strRoomWxid = roomWxid;
    strRoomName = host->NickName(roomWxid, QString());
    strMemberWxid = json.value(QStringLiteral("member_wxid")).toString();
    strMemberName = json.value(QStringLiteral("member_name")).toString();
    strMemberRoomName = host->NickName(strMemberWxid, roomWxid);
    dtLeave = QDateTime::fromString(json.value(QStringLiteral("out_time")).toString(),
                                    QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

CActiveLeaveMemberInfo CActiveLeaveMemberInfo::fromJson(const QJsonObject& json, const QString& roomWxid)
{
    CActiveLeaveMemberInfo info;
    info.FromJson(json, roomWxid);
    return info;
}

QList<CActiveLeaveMemberInfo> CActiveLeaveMemberInfo::ListFromAnswer(const QString& roomWxid, const QJsonArray& data)
{
    QList<CActiveLeaveMemberInfo> rows;
    // Every entry gives a row, empty objects and repeated members included; nothing is filtered or
    // merged here.
    for (const QJsonValue& value : data)
        rows.append(fromJson(value.toObject(), roomWxid));
    return rows;
}
