#pragma once

#include <QJsonObject>

class ApiContext;

// POST /stat/report: the host's usage records, counted per (module, field, day).
class UsageHandler
{
public:
    static QJsonObject report(ApiContext& ctx);
};
