#pragma once

#include <QString>

// Encodings of the older local databases.
namespace DbConstants {
// Moments are local-time text with milliseconds.
inline const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
// The "never" moment of the activity tables.
inline const QString kNeverTime = QStringLiteral("2000-01-01 00:00:00.000");
// Days are INT yyyyMMdd; their keys in result maps are that number as text.
inline const QString kDayFormat = QStringLiteral("yyyyMMdd");

inline const QString kActiveDbName = QStringLiteral("/RoomActiveStatistic.db");
inline const QString kInviteDbName = QStringLiteral("/RoomInvite.db");
} // namespace DbConstants
