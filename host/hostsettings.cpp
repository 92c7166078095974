/*
 * Resolves the host's data directory and reads single settings. A directory set through SetDataDir
 * wins over everything. Otherwise environment variables come before the ini file, and the ini file
 * before built-in defaults. Value, and every getter built on it, opens the ini file afresh on each
 * call, so edits to the file are seen without a restart.
 */
#include "hostsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>

namespace {
QMutex g_lock;
QString g_dataDir;
}

QString CHostSettings::DataDir()
{
    {
        QMutexLocker locker(&g_lock);
        // Only the override is guarded; the fallbacks below are recomputed on each call and never
        // cached.
        if (!g_dataDir.isEmpty())
            return g_dataDir;
    }
    const QString env = qEnvironmentVariable("VANTOR_HOME");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The standard location can be empty, and then the home directory's .local/share is used
    // instead.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/vantor");
}

void CHostSettings::SetDataDir(const QString& dir)
{
    QMutexLocker locker(&g_lock);
    // Stored as an absolute path, so a relative --home keeps naming the same place after the
    // working directory changes. An empty dir stores an empty string, which sends DataDir back to
    // its fallbacks.
    g_dataDir = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
}

QString CHostSettings::IniPath()
{
    return DataDir() + QStringLiteral("/vantor.ini");
}

QString CHostSettings::Value(const QString& key, const char* envName, const QString& fallback)
{
    if (envName) {
        const QString env = qEnvironmentVariable(envName);
        // A variable that is set but empty counts as unset.
        if (!env.isEmpty())
            return env;
    }
    QSettings ini(IniPath(), QSettings::IniFormat);
    return ini.value(key, fallback).toString();
}

QString CHostSettings::StatUrl()
{
    return Value(QStringLiteral("stat/url"), "VANTOR_STAT_URL", QStringLiteral("http://127.0.0.1:8650"));
}

QString CHostSettings::StatToken()
{
    return Value(QStringLiteral("stat/token"), "VANTOR_STAT_TOKEN");
}

QString CHostSettings::ExportPath()
{
    return Value(QStringLiteral("export/path"), "VANTOR_EXPORT_PATH", DataDir() + QStringLiteral("/export"));
}

QVariantMap CHostSettings::ApplicationProperties()
{
    QVariantMap props;
    QSettings ini(IniPath(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("properties"));
    const QStringList keys = ini.childKeys();
    for (const QString& key : keys)
        props.insert(key, ini.value(key).toString());
    ini.endGroup();
    // Inserted after the section is read, so it replaces any export_path key found there.
    props.insert(QStringLiteral("export_path"), ExportPath());
    return props;
}

void CHostSettings::ApplyApplicationProperties(QCoreApplication* app)
{
    if (!app)
        return;
    const QVariantMap props = ApplicationProperties();
    for (auto it = props.cbegin(); it != props.cend(); ++it)
        app->setProperty(it.key().toUtf8().constData(), it.value());
}
