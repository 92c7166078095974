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
    // The group's messages per day over the trend's days (QList<int>), oldest first.
    kRoleTalkTrend,
    // The trend's last day is today, still growing.
    kRoleTrendEndsToday,
    // The operator is still a member of the group (bool); the host knows.
    kRoleRoomIsMine,
};

enum MemberRole : int {
    kRoleMemberWxid = Qt::UserRole + 1,
    kRoleMemberName,
    kRoleMemberMsgCount,
    kRoleMemberActiveDays,
    kRoleMemberJoinTime,
    kRoleMemberLastTalkTime,
};

// Roles of the join and leave pop-ups' rows, above those of the host's user list.
enum PopupRole : int {
    // The second line: when, and who invited or which id.
    kRolePopupDetail = Qt::UserRole + 20,
    // A badge at the row's end ("已退群"), empty for none.
    kRolePopupBadge,
};

// Sort modes of the daily table (and the server's order of its rows).
enum DailyMode : int {
    kDailyByDay = 1,
    kDailyByRoom = 2,
};

// Rows of the daily table per page.
constexpr int kDailyPageSize = 40;

// The longest date range a query may span, both ends counted.
constexpr int kMaxRangeDays = 31;

// How often the member counts of all monitored groups are reported, and the day checked.
constexpr int kMemberCountPeriodMs = 30 * 60 * 1000;
constexpr int kDayCheckPeriodMs = 1000;

} // namespace ActiveConstants
