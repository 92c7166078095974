#pragma once

#include <QJsonObject>

class ApiContext;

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
    static QJsonObject list(ApiContext& ctx);
    static QJsonObject daily(ApiContext& ctx);
    static QJsonObject memberData(ApiContext& ctx);
    static QJsonObject inviteList(ApiContext& ctx);
    static QJsonObject outList(ApiContext& ctx);

    // The upsert of one aggregated talk record: (wxid, group, day, member, count, first, last).
    static const QString& talkUpsertSql();
};
