/*
 * Turns the server's invitation rank answer into display lines. Names and valid-invitee counts
 * come from the host's current group data. When no group is given, lines are merged per inviter
 * across groups, then sorted and numbered. RestoreInvariant runs after every read and merge so the
 * three counts stay ordered.
 */
#include "inviteresult.h"

#include "taskhelper.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <algorithm>
#include <zuduvivo.h>

// Resetting first keeps rank and group_wxids from any earlier use out of the new line. The name
// falls back from the group alias, to the user nickname, to NickName.
void InviteResult::FromJson(const QJsonObject& json)
{
    *this = InviteResult();
    ZUdUvivo* host = ZUdUvivo::Instance();
    group_wxid = json.value(QStringLiteral("group_wxid")).toString();
    member_wxid = json.value(QStringLiteral("member_wxid")).toString();

    member_name = host->UserRoomName(group_wxid, member_wxid);
    if (member_name.isEmpty())
        member_name = host->UserInfo(member_wxid).nickname;
    if (member_name.isEmpty())
        member_name = host->NickName(member_wxid, group_wxid);

    // A set, so an invitee listed twice counts once. For example, a list of a, a, b with only a
    // still in the group gives 1 valid person.
    QSet<QString> invitees;
    const QJsonArray list = json.value(QStringLiteral("invite_list")).toArray();
    for (const QJsonValue& value : list)
        invitees.insert(value.toObject().value(QStringLiteral("member_wxid")).toString());

    invite_number = CTaskHelper::TextNumber(json, "invite_number");
    invite_people_number = CTaskHelper::TextNumber(json, "invite_people_number");

    const QStringList members = host->RoomInfo(group_wxid).MemberList();
    for (const QString& wxid : qAsConst(invitees)) {
        if (members.contains(wxid))
            ++valid_people_number;
    }
    RestoreInvariant();
}

InviteResult InviteResult::fromJson(const QJsonObject& json)
{
    InviteResult result;
    result.FromJson(json);
    return result;
}

// People are clamped before valid people, so valid people is compared with the corrected value.
// For example, invitations 3, people 5, valid 4 becomes 3, 3, 3.
void InviteResult::RestoreInvariant()
{
    if (invite_people_number > invite_number)
        invite_people_number = invite_number;
    if (valid_people_number > invite_people_number)
        valid_people_number = invite_people_number;
}

InviteResult& InviteResult::operator+=(const InviteResult& other)
{
    invite_number += other.invite_number;
    invite_people_number += other.invite_people_number;
    valid_people_number += other.valid_people_number;
    // Seeding from Groups() makes the first merge list this line's own group. A line for g1 += a
    // line for g2 gives g1, g2, with no duplicates.
    group_wxids = Groups();
    for (const QString& group : other.Groups()) {
        if (!group_wxids.contains(group))
            group_wxids.append(group);
    }
    RestoreInvariant();
    return *this;
}

QStringList InviteResult::Groups() const
{
    if (!group_wxids.isEmpty())
        return group_wxids;
    return group_wxid.isEmpty() ? QStringList() : QStringList{group_wxid};
}

void InviteResult::SortByRank(QList<InviteResult>& results)
{
    // Stable, so lines tied on all three counts keep the server's order before being numbered.
    std::stable_sort(results.begin(), results.end(), [](const InviteResult& a, const InviteResult& b) {
        if (a.valid_people_number != b.valid_people_number)
            return a.valid_people_number > b.valid_people_number;
        if (a.invite_people_number != b.invite_people_number)
            return a.invite_people_number > b.invite_people_number;
        return a.invite_number > b.invite_number;
    });
    for (int i = 0; i < results.size(); ++i)
        results[i].rank = i + 1;
}

QList<InviteResult> InviteResult::RankFromAnswer(const QString& roomWxid, const QJsonArray& data)
{
    QList<InviteResult> results;
    for (const QJsonValue& value : data)
        results.append(fromJson(value.toObject()));
    // Lines are merged by member_wxid in first-seen order. Each merged line keeps the name and
    // group_wxid of its first occurrence, and its counts are summed and then clamped.
    if (roomWxid.isEmpty()) {
        QList<InviteResult> merged;
        QHash<QString, int> index;
        for (const InviteResult& result : qAsConst(results)) {
            const auto it = index.constFind(result.member_wxid);
            if (it == index.constEnd()) {
                index.insert(result.member_wxid, merged.size());
                merged.append(result);
            } else {
                merged[it.value()] += result;
            }
        }
        results = merged;
    }
    SortByRank(results);
    return results;
}
