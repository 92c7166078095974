#pragma once

#include <QString>

// Names of the application properties and entry parameters of the web reports. The host
// publishes the properties from the [properties] section of vantor.ini.
namespace ReportsConstants {

inline const char* const kPropScheme = "stat.web.scheme";  // "http" or "https"
inline const char* const kPropHost = "stat.web.host";      // host[:port] of the statistics server
inline const char* const kPropAppId = "stat.web.appid";    // entry value 1
inline const char* const kPropChannel = "stat.web.channel";// entry value 2
inline const char* const kPropClient = "stat.web.client";  // entry value 3
inline const char* const kPropKey = "stat.web.key";        // the report key shared with the server
inline const char* const kPropExportPath = "export_path";

inline const QString kParamTarget = QStringLiteral("target");
inline const QString kParamAppId = QStringLiteral("appid");
inline const QString kParamChannel = QStringLiteral("channel");
inline const QString kParamClient = QStringLiteral("client");
inline const QString kParamTimestamp = QStringLiteral("timestamp");
inline const QString kParamSign = QStringLiteral("sign");

inline const QString kEntryPath = QStringLiteral("/user/openpage");
inline const QString kReportPath = QStringLiteral("/hand/report?wxid=");
inline const QString kFriendReportPath = QStringLiteral("/hand/report/friend?wxid=");

// The server's report session lasts 12 hours; a reload after this long goes through the entry
// again, so that a long-running host does not reload into an expired session.
inline constexpr qint64 kSessionRenewSeconds = 6 * 3600;

// The most days the server's report figures cover at once.
inline constexpr int kMaxRangeDays = 366;

// Entry loads in a row that may end elsewhere than on the report before the page gives up.
inline constexpr int kMaxEntryReloads = 3;

} // namespace ReportsConstants
