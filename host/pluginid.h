#pragma once

#include <QString>

// Identities of the plugins that talk to each other through the host.
class CPluginId
{
public:
    static QString ZIRiviRevorurur() { return QStringLiteral("ZIRiviRevorurur"); }
    static QString RADovudedIzazi() { return QStringLiteral("RADovudedIzazi"); }
};

// Requests plugins send each other through PluginDoWork.
class CPluginReq
{
public:
    static QString RoomIsCfged() { return QStringLiteral("RoomIsCfged"); }
    static QString ShowRoomCfgPage() { return QStringLiteral("ShowRoomCfgPage"); }
    static QString ShowExportPath() { return QStringLiteral("ShowExportPath"); }
};
