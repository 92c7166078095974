#pragma once

#include <QString>
#include <QVariantMap>

class QCoreApplication;

// The host's own settings: where its data lives and what <data dir>/vantor.ini says.
// Environment variables override the file: VANTOR_HOME, VANTOR_STAT_URL, VANTOR_STAT_TOKEN,
// VANTOR_EXPORT_PATH.
class CHostSettings
{
public:
    static QString DataDir();
    // Used by the host application's --home; an empty dir returns to the default.
    static void SetDataDir(const QString& dir);
    static QString IniPath();

    static QString StatUrl();
    static QString StatToken();
    static QString ExportPath();
    // Application properties the host publishes on its QCoreApplication ("export_path",
    // "kbo.share.8" and the report properties from the [properties] section).
    static QVariantMap ApplicationProperties();
    static void ApplyApplicationProperties(QCoreApplication* app);

private:
    static QString Value(const QString& key, const char* envName, const QString& fallback = QString());
};
