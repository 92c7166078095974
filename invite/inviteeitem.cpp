/*
 * Holds one invitee of one inviter in one group and converts it from and to JSON. ListFromAnswer
 * walks each line of a rank answer, reads the line's group and inviter through InviteResult,
 * builds an item for each entry of its "invite_list", stamps it with that group and inviter, and
 * sorts all items newest first.
 */
#include "inviteeitem.h"

#include "server/inviteresult.h"

#include <QJsonArray>
#include <algorithm>

// Assigning a default-built item clears every field, including the time.
void CInviteeItem::Reset()
{
    *this = CInviteeItem();
}

void CInviteeItem::FromJson(const QJsonObject& json)
{
    // Cleared first so fields absent from the JSON do not keep earlier values; an empty object
    // leaves a blank item.
    Reset();
    if (json.isEmpty())
        return;
    strInviteeWxid = json.value(QStringLiteral("member_wxid")).toString();
    // A time in any other format parses to an invalid QDateTime.
    dtTime = QDateTime::fromString(json.value(QStringLiteral("in_time")).toString(),
                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

CInviteeItem CInviteeItem::fromJson(const QJsonObject& json)
{
    CInviteeItem item;
    item.FromJson(json);
    return item;
}

QJsonObject CInviteeItem::ToJson() const
{
    QJsonObject json;
    // Writes the time under "ctime", a key FromJson does not read, so the two are not a round
    // trip.
    json.insert(QStringLiteral("ctime"), dtTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    json.insert(QStringLiteral("member_wxid"), strInviteeWxid);
    json.insert(QStringLiteral("invite_wxid"), strInviterWxid);
    return json;
}

QList<CInviteeItem> CInviteeItem::ListFromAnswer(const QJsonArray& data)
{
    QList<CInviteeItem> items;
    for (const QJsonValue& value : data) {
        // The line supplies the group and inviter that the invitee entries lack.
        const InviteResult line = InviteResult::fromJson(value.toObject());
        const QJsonArray invitees = value.toObject().value(QStringLiteral("invite_list")).toArray();
        for (const QJsonValue& invitee : invitees) {
            CInviteeItem item = fromJson(invitee.toObject());
            item.strRoomWxid = line.group_wxid;
            item.strInviterWxid = line.member_wxid;
            items.append(item);
        }
    }
    // Stable, so invitees with equal times keep the server's order; greater-than puts the latest
    // first.
    std::stable_sort(items.begin(), items.end(),
                     [](const CInviteeItem& a, const CInviteeItem& b) { return a.dtTime > b.dtTime; });
    return items;
}
