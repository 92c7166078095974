#pragma once

#include "vnworld.h"

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>

#include <functional>

// Drives the simulated chat service: loads worlds and injects what happens in the groups.
// Used by the host application and by tests, never by plugins.
class CVnSimulator
{
public:
    static bool LoadWorldFile(const QString& path, QString* error = nullptr);
    static bool LoadWorld(const QJsonObject& world, QString* error = nullptr);
    static CVnWorld& World();

    // A member speaks in a group; emits sgnRecvMsg. A null time stamps it now.
    static void PostMessage(const QString& roomId, const QString& senderId, const QString& text,
                            const QStringList& atUsers = {}, int type = 1, const QDateTime& time = QDateTime());
    // Members join with their inviter (empty for none); emits sgnRoomMemIncrease and
    // sgnRoomMemdetailIncrease with those actually added. Returns their ids.
    struct Joiner
    {
        QString wxid;
        QString name;
        QString inviter;
    };
    static QStringList AddMembers(const QString& roomId, const QList<Joiner>& joiners);
    // Members leave; emits sgnRoomMemDecrease with those actually removed.
    static QStringList RemoveMembers(const QString& roomId, const QStringList& wxids);
    // A new group with the logged-in account in it; emits sgnNewRoom.
    static bool CreateRoom(const QString& roomId, const QString& name, const QStringList& members,
                           const QString& owner = QString());

    // Handler for requests sent to another plugin through PluginDoWork.
    static void RegisterPluginHandler(const QString& pluginId, std::function<void(const QJsonObject&)> handler);
    static void UnregisterPluginHandler(const QString& pluginId);
};
