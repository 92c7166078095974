/*
 * Derives the logged-in user's directories under the host's data directory: users/<id>/cfg and
 * users/<id>/db, with one subdirectory per plugin below each.
 */
#include "qvncfg.h"

#include "hostsettings.h"
#include "zuduvivo.h"

namespace {
QString UserDir()
{
    QString wxid = ZUdUvivo::Instance()->LoginUserID();
    if (wxid.isEmpty())
        wxid = QStringLiteral("_nobody");
    // The id names a directory: keep it to one path segment.
    for (QChar& c : wxid) {
        // For example, the id "a/b.c" becomes "a_b_c", so neither a slash nor a dot can reach
        // outside the users directory.
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('@')))
            c = QLatin1Char('_');
    }
    return CHostSettings::DataDir() + QStringLiteral("/users/") + wxid;
}
}

QString QVnCfg::UserCfgPath()
{
    return UserDir() + QStringLiteral("/cfg");
}

QString QVnCfg::UserDBPath()
{
    return UserDir() + QStringLiteral("/db");
}

QString QVnCfg::UserWtpCfgPath(const QString& pluginId)
{
    return UserCfgPath() + QLatin1Char('/') + pluginId;
}

QString QVnCfg::UserWtpDBPath(const QString& pluginId)
{
    return UserDBPath() + QLatin1Char('/') + pluginId;
}
