/*
 * Turns a join-list answer into one row per member of a given group. Each row takes the member,
 * the inviter and the join time from a JSON entry.
 */
#include "activeentermemberinfo.h"

#include <QHash>

// Starts from a default row, so keys missing from the JSON leave their fields empty. dtJoin stays
// invalid unless in_time matches the seconds-precise format.
void CActiveEnterMemberInfo::FromJson(const QJsonObject& json, const QString& roomWxid)
{
    *this = CActiveEnterMemberInfo();
    strRoomWxid = roomWxid;
    strMemberWxid = json.value(QStringLiteral("member_wxid")).toString();
    strInviterWxid = json.value(QStringLiteral("invite_wxid")).toString();
    dtJoin = QDateTime::fromString(json.value(QStringLiteral("in_time")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QList<CActiveEnterMemberInfo> CActiveEnterMemberInfo::ListFromAnswer(const QString& roomWxid, const QJsonArray& data)
{
    QList<CActiveEnterMemberInfo> rows;
    // Maps each member wxid to its index in rows, so a repeat overwrites the first-seen slot in
    // place. For example, entries A at 10:00, B, then A at 12:00 give two rows: A first, holding
    // the 12:00 data, then B.
    QHash<QString, int> at;
    for (const QJsonValue& value : data) {
        CActiveEnterMemberInfo info;
        info.FromJson(value.toObject(), roomWxid);
        // Entries without a member wxid are dropped.
        if (info.strMemberWxid.isEmpty())
            continue;
        const auto it = at.constFind(info.strMemberWxid);
        if (it == at.constEnd()) {
            at.insert(info.strMemberWxid, rows.size());
            rows.append(info);
        } else if (info.dtJoin > rows.at(it.value()).dtJoin) {
            rows[it.value()] = info;
        }
    }
    return rows;
}
