#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

class IMainPageInterfacePro;
class QObject;
class QPluginLoader;

// Finds plugin libraries in a directory, reads their metadata without creating them and loads
// those that offer the main-page interface.
class CPluginHost
{
public:
    struct Plugin
    {
        QString path;
        QString className;
        QJsonObject metaData; // the plugin's own keys ("plugin_name", "version", "des", ...)
        QPluginLoader* loader = nullptr;
        QObject* object = nullptr;
        IMainPageInterfacePro* page = nullptr;
    };

    ~CPluginHost();

    // Scans dir; returns the plugins whose interface id matches, not yet loaded.
    QList<Plugin> Discover(const QString& dir, QStringList* skipped = nullptr) const;
    // Creates the plugin's instance; false with an error text when that fails.
    bool Load(Plugin& plugin, QString* error);
    // StopWork is the caller's; this releases and unloads every loaded plugin.
    void UnloadAll();
    QList<Plugin>& Loaded() { return m_loaded; }

private:
    QList<Plugin> m_loaded;
};
