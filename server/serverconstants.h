#pragma once

#include <QString>

// Fixed numbers and texts of the server client, shared by the tasks, the queue and the facade.
namespace ServerConstants {

// The host's request kinds for IHttpTask::Get and Post: plain reads, and writes together
// with the long-running export reads.
enum RequestKind : int {
    kRequestRead = 1,
    kRequestWrite = 2,
};

// Range types of the range queries.
enum RangeType : int {
    kRangeAll = 1,
    kRangeDate = 2,
};

// Sort modes of the daily rows.
enum DailySortMode : int {
    kDailyByDate = 1,
    kDailyByName = 2,
};

// The two local history files and their uploads.
enum HistoryKind : int {
    kHistoryActive = 1,
    kHistoryInvite = 2,
};

// The batches of the history uploads, as the facade announces their acceptance.
enum HistoryBatch : int {
    kBatchRoomDaily = 1,
    kBatchMemberDaily = 2,
    kBatchLeave = 3,
    kBatchEnter = 4,
    kBatchInviteSum = 5,
    kBatchInviteRelation = 6,
    kBatchInviteDetail = 7,
};

// The largest number of groups monitored per feature.
constexpr int kRoomLimit = 300;

// The largest body of one history upload. statserver refuses bodies above 8 MiB (413); a
// smaller piece also goes up within the request time-out on a slow line.
constexpr int kHistoryBodyLimit = 512 * 1024;

// What the facade logs (and sometimes shows) when an operation fails; the server's message
// follows after a space.
namespace Failure {
inline QString SetCfg() { return QStringLiteral("设置模块功能参数时失败，请检查网络"); }
inline QString UploadCfg() { return QStringLiteral("群统计：上传模块功能参数时失败，请检查网络"); }
inline QString DownloadCfg() { return QStringLiteral("群统计：获取模块功能参数时失败，请检查网络"); }
inline QString ActiveRoomList() { return QStringLiteral("获取群统计的群列表时失败，请检查网络"); }
inline QString AddActiveRooms() { return QStringLiteral("增加活跃统计的群列表时失败，请检查网络"); }
inline QString AddInviteRooms() { return QStringLiteral("增加邀请统计的群列表时失败，请检查网络"); }
inline QString DelActiveRoom() { return QStringLiteral("群统计：删除活跃统计的单个群时失败，请检查网络"); }
inline QString DelInviteRoom() { return QStringLiteral("群统计：删除邀请统计的单个群时失败，请检查网络"); }
inline QString ClearInvite() { return QStringLiteral("群统计：清空邀请统计的邀请历史数据时失败，请检查网络"); }
inline QString MemberCount() { return QStringLiteral("群统计：设置活跃统计的群成员数量时失败，请检查网络"); }
inline QString ActiveEnter() { return QStringLiteral("群统计：设置活跃统计的邀请信息时失败，请检查网络"); }
inline QString InviteEnter() { return QStringLiteral("群统计：设置邀请统计的邀请信息时失败，请检查网络"); }
inline QString ActiveLeave() { return QStringLiteral("群统计：设置活跃统计的群成员退群时失败，请检查网络"); }
inline QString MemberMsg() { return QStringLiteral("群统计：上报邀请统计的成员发言数量时失败，请检查网络"); }
inline QString RoomSum() { return QStringLiteral("获取群统计的群汇总数据时失败，请检查网络"); }
inline QString RoomDaily() { return QStringLiteral("获取群统计的群分日数据时失败，请检查网络"); }
inline QString MemberSum() { return QStringLiteral("获取群统计的群成员数据时失败，请检查网络"); }
inline QString EnterList() { return QStringLiteral("获取群统计的入群数据时失败，请检查网络"); }
inline QString LeaveList() { return QStringLiteral("获取群统计的退群数据时失败，请检查网络"); }
inline QString InviteRank() { return QStringLiteral("获取邀请统计的邀请排名数据时失败，请检查网络"); }
inline QString HistoryRoomDaily() { return QStringLiteral("同步群统计的历史群每日汇总数据时失败，请检查网络"); }
inline QString HistoryMemberDaily() { return QStringLiteral("同步群统计的历史群成员每日汇总数据时失败，请检查网络"); }
inline QString HistoryLeave() { return QStringLiteral("群统计：同步邀请统计的历史邀请详情时失败，请检查网络"); }
inline QString HistoryEnter() { return QStringLiteral("同步群统计的历史进群详情时失败，请检查网络"); }
inline QString HistoryInviteRelation() { return QStringLiteral("群统计：同步邀请统计的历史邀请关系时失败，请检查网络"); }
inline QString HistoryInviteDetail() { return QStringLiteral("群统计：同步邀请统计的历史邀请详情时失败，请检查网络"); }
inline QString HistoryInviteSum() { return QStringLiteral("群统计：同步邀请统计的历史邀请汇总数据时失败，请检查网络"); }
} // namespace Failure

} // namespace ServerConstants
