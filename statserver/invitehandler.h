#pragma once

#include <QJsonObject>

class ApiContext;

// /group-stat/* of the invitation statistics.
class InviteHandler
{
public:
    static QJsonObject setInviteStat(ApiContext& ctx);
    static QJsonObject deleteInviteStat(ApiContext& ctx);
    static QJsonObject cleanInviteStat(ApiContext& ctx);
    static QJsonObject cleanInviteLog(ApiContext& ctx);
    static QJsonObject inviteRank(ApiContext& ctx);

private:
    static void deleteData(ApiContext& ctx, const QString& group);
};
