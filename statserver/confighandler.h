#pragma once

#include <QJsonObject>

class ApiContext;

// /config/get and /config/set: one JSON object per (account, name).
class ConfigHandler
{
public:
    static constexpr int kMaxValueBytes = 1024 * 1024;
    static QJsonObject get(ApiContext& ctx);
    static QJsonObject set(ApiContext& ctx);
};
