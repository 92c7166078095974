#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUrl>

// Addresses of the web reports, built from the host's application properties.
class CReportAddress
{
public:
    // "<scheme>://<host>" of the statistics web server.
    static QString ServerBase();
    static QString ReportUrl();       // the conversation report of the logged-in user
    static QString FriendReportUrl(); // the friend report of the logged-in user
    // The signed entry that logs in and leads to `target`, signed at `now`.
    static QUrl EntryUrl(const QString& target, const QDateTime& now = QDateTime::currentDateTime());

    // Query text of a parameter map: key=value in key order joined with "&", values UTF-8
    // and percent-encoded.
    static QString QueryText(const QMap<QString, QString>& params);
    // Lower-case MD5 hex of the query text followed by the 16 characters of the key that start
    // 32 before its end.
    static QString Sign(const QString& queryText, const QString& key);

    static QString Property(const char* name);
};
