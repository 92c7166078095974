#pragma once

#include <QJsonObject>
#include <QString>
#include <QVector>

#include <memory>

class ApiContext;
class Storage;

// /group-stat/* of the activity statistics: monitored groups, live events and their summaries.
class ActivityHandler
{
public:
    static QJsonObject setGroupStat(ApiContext& ctx);
    static QJsonObject deleteGroupStat(ApiContext& ctx);
    static QJsonObject groups(ApiContext& ctx);
    static QJsonObject memberNumber(ApiContext& ctx);
    static QJsonObject invite(ApiContext& ctx);
    static QJsonObject out(ApiContext& ctx);
    static QJsonObject talk(ApiContext& ctx);
    static std::shared_ptr<void> prepareTalk(ApiContext& ctx);
    static QJsonObject list(ApiContext& ctx);
    static QJsonObject daily(ApiContext& ctx);
    static QJsonObject memberData(ApiContext& ctx);
    static QJsonObject inviteList(ApiContext& ctx);
    static QJsonObject outList(ApiContext& ctx);

    struct TalkRecord
    {
        QString group, day, member;
        qint64 number;
        QString first, last;
    };
    // Adds talk records (at most one per group, day and member, in key order) inside the
    // caller's write transaction; keeps the per-day and all-time figures of the groups.
    static void storeTalks(Storage& db, const QString& wxid, const QVector<TalkRecord>& records);
};
