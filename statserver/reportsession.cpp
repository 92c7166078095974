/*
 * Checks the signed report entry, then issues and reads back the session cookie that follows it.
 * checkEntry gathers the query, refuses repeated names, re-signs the remaining parameters with
 * sign and compares the result, then vets the timestamp and target before returning the account
 * and where to send the browser. cookieHeader and sessionAccount share mac, so a cookie only reads
 * back under the session secret that made it. While enabled() is false, no entry or session is
 * accepted.
 */
#include "reportsession.h"

#include <QCryptographicHash>
#include <QMap>
#include <QMessageAuthenticationCode>
#include <QStringList>
#include <QUrl>

namespace {

const QString kSign = QStringLiteral("sign");
const QString kTarget = QStringLiteral("target");
const QString kTimestamp = QStringLiteral("timestamp");

// A length mismatch returns at once; otherwise every byte pair is XORed into diff, so the loop
// runs to the end wherever the first difference lies.
bool equalConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

ReportSession::Entry refused(const QString& reason)
{
    ReportSession::Entry e;
    e.reason = reason;
    return e;
}

} // namespace

QString ReportSession::sign(const QList<QPair<QString, QString>>& sortedParams, const QString& key)
{
    QStringList parts;
    for (const auto& p : sortedParams)
        parts << p.first + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(p.second));
    // mid(key.size() - 32, 16) takes 16 characters starting 32 from the end: for a 40-character
    // key, positions 8 to 23. For keys that pass enabled(), the start is never negative.
    const QString text = parts.join(QLatin1Char('&')) + key.mid(key.size() - 32, 16);
    return QString::fromLatin1(QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5).toHex());
}

ReportSession::Entry ReportSession::checkEntry(const QUrlQuery& query, qint64 now, const QString& requestHost) const
{
    if (!enabled())
        return refused(QStringLiteral("no report key configured"));
    QMap<QString, QString> params;
    QString given;
    const auto items = query.queryItems(QUrl::FullyDecoded);
    for (const auto& item : items) {
        if (item.first == kSign) {
            if (!given.isEmpty())
                return refused(QStringLiteral("signature given twice"));
            given = item.second;
            continue;
        }
        // A repeated name is refused rather than letting a later value replace the one that was
        // signed.
        if (params.contains(item.first))
            return refused(QStringLiteral("parameter given twice"));
        params.insert(item.first, item.second);
    }
    if (given.isEmpty() || !params.contains(kTarget) || !params.contains(kTimestamp))
        return refused(QStringLiteral("missing parameter"));

    // QMap iterates in ascending key order, which is the order sign expects: target=... comes
    // before timestamp=....
    QList<QPair<QString, QString>> sorted;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        sorted.append({it.key(), it.value()});
    // sign yields lower-case hex, so the given signature is lowered first and upper-case hex is
    // accepted as well.
    if (!equalConstantTime(sign(sorted, m_key).toLatin1(), given.toLower().toLatin1()))
        return refused(QStringLiteral("bad signature"));

    bool ok = false;
    const qint64 ts = params.value(kTimestamp).toLongLong(&ok);
    // The window is symmetric. With now = 1000, timestamps from 700 to 1300 pass, and a
    // non-numeric one fails through ok.
    if (!ok || qAbs(now - ts) > kEntryWindowSeconds)
        return refused(QStringLiteral("timestamp outside the window"));

    const QUrl target(params.value(kTarget), QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || !target.userInfo().isEmpty() || target.hasFragment())
        return refused(QStringLiteral("target is not a plain http(s) address"));
    // authority() includes any port, so the target's host:port must equal the Host header apart
    // from letter case. An empty Host header refuses every entry.
    if (requestHost.isEmpty() || target.authority().compare(requestHost, Qt::CaseInsensitive) != 0)
        return refused(QStringLiteral("target on another host"));
    const QString path = target.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1String("/hand/")) || path.contains(QLatin1String("/../"))
        || path.endsWith(QLatin1String("/..")) || path.contains(QLatin1Char('\\')))
        return refused(QStringLiteral("target outside /hand/"));
    const QString wxid = QUrlQuery(target).queryItemValue(QStringLiteral("wxid"), QUrl::FullyDecoded);
    if (wxid.isEmpty())
        return refused(QStringLiteral("target names no account"));

    Entry e;
    e.ok = true;
    e.wxid = wxid;
    e.location = target.path(QUrl::FullyEncoded);
    if (target.hasQuery())
        e.location += QLatin1Char('?') + target.query(QUrl::FullyEncoded);
    return e;
}

QByteArray ReportSession::mac(const QByteArray& payload) const
{
    return QMessageAuthenticationCode::hash(payload, m_secret.toUtf8(), QCryptographicHash::Sha256).toHex();
}

QByteArray ReportSession::cookieHeader(const QString& wxid, qint64 now) const
{
    // Example: wxid "ab" encodes as YWI. With now = 1000 it expires at 1000 + 43200 = 44200,
    // giving the payload "YWI.44200". Neither base64url nor digits contain '.', so the value
    // splits back into exactly three parts.
    const QByteArray payload = wxid.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                               + '.' + QByteArray::number(now + kSessionSeconds);
    return QByteArray(kCookieName) + '=' + payload + '.' + mac(payload)
           + "; Path=/hand/; HttpOnly; SameSite=Lax; Max-Age=" + QByteArray::number(kSessionSeconds);
}

QString ReportSession::sessionAccount(const QString& cookieHeader, qint64 now) const
{
    if (!enabled())
        return {};
    const QString prefix = QLatin1String(kCookieName) + QLatin1Char('=');
    const QStringList cookies = cookieHeader.split(QLatin1Char(';'));
    for (const QString& raw : cookies) {
        const QString c = raw.trimmed();
        if (!c.startsWith(prefix))
            continue;
        const QStringList parts = c.mid(prefix.size()).split(QLatin1Char('.'));
        if (parts.size() != 3)
            continue;
        const QByteArray payload = (parts.at(0) + QLatin1Char('.') + parts.at(1)).toLatin1();
        if (!equalConstantTime(mac(payload), parts.at(2).toLatin1()))
            continue;
        // An expiry that does not parse reads as 0 and counts as expired. A cookie is still
        // accepted during the very second it expires.
        if (parts.at(1).toLongLong() < now)
            continue;
        return QString::fromUtf8(QByteArray::fromBase64(parts.at(0).toLatin1(), QByteArray::Base64UrlEncoding));
    }
    return {};
}
