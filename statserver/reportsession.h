#pragma once

#include <QString>
#include <QUrlQuery>

// The report pages' security: the signed entry (/user/openpage) and the session cookie that
// it sets. The cookie carries the account, an expiry and an HMAC under the server's session
// secret (never the report key, which clients hold), so every instance configured with the
// same secret accepts it without shared state.
class ReportSession
{
public:
    static constexpr qint64 kEntryWindowSeconds = 300;
    static constexpr qint64 kSessionSeconds = 12 * 3600;
    static constexpr int kMinKeyLength = 32;
    static constexpr const char* kCookieName = "zsreport";

    struct Entry
    {
        bool ok = false;
        QString wxid;     // the target's account
        QString location; // path and query of the target on this server
        QString reason;   // why it was refused (for the log; never the signature or the key)
    };

    ReportSession(const QString& key, const QString& sessionSecret) : m_key(key), m_secret(sessionSecret) {}
    bool enabled() const { return m_key.size() >= kMinKeyLength && m_secret.size() >= kMinKeyLength; }

    // Checks the entry's signature, its timestamp against `now` and that its target is a
    // /hand/ page of `requestHost` (the Host header).
    Entry checkEntry(const QUrlQuery& query, qint64 now, const QString& requestHost) const;

    // "name=value; Path=/hand/; HttpOnly; SameSite=Lax; Max-Age=..."
    QByteArray cookieHeader(const QString& wxid, qint64 now) const;
    // The account of a valid, unexpired session in the Cookie header; empty otherwise.
    QString sessionAccount(const QString& cookieHeader, qint64 now) const;

    // The signing rule shared with the plugin: key=value in ascending key order joined with
    // "&" (values percent-encoded, unreserved characters kept), then the 16 characters of
    // the key that start 32 before its end, MD5 in lower-case hex.
    static QString sign(const QList<QPair<QString, QString>>& sortedParams, const QString& key);

private:
    QByteArray mac(const QByteArray& payload) const;

    QString m_key;
    QString m_secret;
};
