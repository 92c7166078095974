#pragma once

#include "reportsession.h"
#include "router.h"

class Clock;
class Storage;

// The web reports: the signed entry, the report pages, their JSON figures (session cookie
// instead of a token) and the static assets they load.
class ReportHandler
{
public:
    ReportHandler(const Clock& clock, const QString& reportKey, const QString& sessionSecret, const QString& assetsDir);

    static bool handles(const QString& path);
    // The signed entry, the one report path that also needs the bearer's account.
    static bool isEntry(const QString& path);
    // bearerAccount: the account of the request's bearer token, empty when it has none known.
    ApiResponse handle(Storage& db, const ApiRequest& req, const QString& bearerAccount) const;

    // Where Chart.js is looked for when no directory is configured: share/statserver beside bin/.
    static QString defaultAssetsDir();

private:
    ApiResponse openPage(const ApiRequest& req, const QString& bearerAccount) const;
    ApiResponse page(const QString& resource) const;
    ApiResponse figures(Storage& db, const ApiRequest& req, const QString& account) const;
    ApiResponse asset(const QString& name) const;
    static ApiResponse forbidden(const QString& text);

    const Clock& m_clock;
    ReportSession m_session;
    QString m_assetsDir;
};
