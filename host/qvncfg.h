#pragma once

#include <QString>

// Per-user directories under the host's data directory. Each call creates nothing; callers
// create the directories they write to.
class QVnCfg
{
public:
    static QString UserCfgPath();
    static QString UserDBPath();
    static QString UserWtpCfgPath(const QString& pluginId);
    static QString UserWtpDBPath(const QString& pluginId);
};
