/*
 * Finds and loads plugin libraries that implement the main-page interface, and keeps each loaded
 * one until UnloadAll. Discover reads only metadata through a probe loader, so nothing is
 * instantiated. Load creates the instance and records the plugin, and UnloadAll releases each page
 * before unloading its library.
 */
#include "pluginhost.h"

#include <imainpageinterface.h>

#include <QDir>
#include <QLibrary>
#include <QPluginLoader>

CPluginHost::~CPluginHost()
{
    // Plugins still loaded when the host goes away are released and unloaded here.
    UnloadAll();
}

QList<CPluginHost::Plugin> CPluginHost::Discover(const QString& dir, QStringList* skipped) const
{
    QList<Plugin> found;
    // Files come in name order, so callers that take the first match get a stable choice.
    const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        if (!QLibrary::isLibrary(file.fileName()))
            continue;
        QPluginLoader probe(file.absoluteFilePath());
        const QJsonObject meta = probe.metaData();
        // Only libraries whose interface id matches are kept; with a skipped list, the others'
        // file names are collected.
        if (meta.value(QStringLiteral("IID")).toString() != QLatin1String(IMainPageInterfacePro_iid)) {
            if (skipped)
                skipped->append(file.fileName());
            continue;
        }
        Plugin plugin;
        plugin.path = file.absoluteFilePath();
        plugin.className = meta.value(QStringLiteral("className")).toString();
        plugin.metaData = meta.value(QStringLiteral("MetaData")).toObject();
        found.append(plugin);
    }
    return found;
}

bool CPluginHost::Load(Plugin& plugin, QString* error)
{
    // The loader is heap-allocated and kept in the Plugin so the library stays loaded; on failure
    // it is unloaded and deleted right here.
    auto* loader = new QPluginLoader(plugin.path);
    QObject* object = loader->instance();
    auto* page = qobject_cast<IMainPageInterfacePro*>(object);
    if (!page) {
        if (error)
            *error = object ? QStringLiteral("%1 does not implement the main-page interface").arg(plugin.path)
                            : loader->errorString();
        loader->unload();
        delete loader;
        return false;
    }
    plugin.loader = loader;
    plugin.object = object;
    plugin.page = page;
    m_loaded.append(plugin);
    return true;
}

void CPluginHost::UnloadAll()
{
    for (Plugin& plugin : m_loaded) {
        if (plugin.page)
            plugin.page->Release();
        // The loader's instance is deleted by unload(); the page was released before.
        plugin.loader->unload();
        delete plugin.loader;
    }
    m_loaded.clear();
}
