#pragma once

#include <Qt>

// Columns and roles of the invitation tables.
namespace InviteConstants {

enum ResultColumn : int {
    kColRank = 0,
    kColMemberName = 1,
    kColMemberWxid = 2,
    kColInviteNumber = 3,
    kColInvitePeople = 4,
    kColValidPeople = 5,
    kColGroup = 6, // shown when the rank covers several groups
    kResultColumnCount = 7,
};

// The proxy filters on kRoleFilterText; an export reads the six identity roles.
enum ResultRole : int {
    kRoleFilterText = Qt::UserRole + 1, // 257
    kRoleRankText = Qt::UserRole + 5,   // 261
    kRoleWxid,
    kRoleAccountName,
    kRoleOwnNickname,
    kRoleFriendRemark,
    kRoleGroupNickname, // 266
    kRoleSortValue,     // the value a column sorts by
};

// Key of a member of a group in the invitation threads: group id, two underscores, wxid.
constexpr char kMemberKeyFormat[] = "%1__%2";

} // namespace InviteConstants
