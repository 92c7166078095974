#pragma once

#include <Qt>

// Columns and roles of the activity tables, shared by the models, proxies, delegates,
// header view and pages.
namespace ActiveConstants {

// The group summary table; the daily table uses the same columns with the first two
// swapped when it is sorted by group.
enum RoomColumn : int {
    kColRoomName = 0,
    kColStartDate = 1,
    kColMemberNumber = 2,
    kColInNumber = 3,
    kColOutNumber = 4,
    kColTalkPeople = 5,
    kColTalkNumber = 6,
    kColTalkRatio = 7,
    kColOperation = 8,
    kRoomColumnCount = 9,
};

// The daily table sorted by day; sorted by group it reads kColRoomName, kColDate.
enum DailyColumn : int {
    kColDailyFirst = 0,
    kColDailySecond = 1,
};

enum MemberColumn : int {
    kColMemberName = 0,
    kColMemberTalkNumber = 1,
    kColActiveDays = 2,
    kColJoinTime = 3,
    kColLastTalkTime = 4,
    kMemberColumnCount = 5,
};

// Custom roles of the room and daily models, from the first user role plus one upward.
enum RoomRole : int {
    kRoleRoomWxid = Qt::UserRole + 1,
    kRoleRoomName,
    kRoleRoomSortName,
    kRoleMemberNumber,
    kRoleInNumber,
    kRoleOutNumber,
    kRoleTalkPeople,
    kRoleTalkNumber,
    kRoleTalkRatio,
    kRoleRoomTags,
};

// Members of a group shown per page of the daily table.
constexpr int kDailyPageSize = 40;

} // namespace ActiveConstants
