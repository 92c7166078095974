#pragma once

#include <QCryptographicHash>
#include <QEventLoop>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QUrl>

// Reaching the report pages as the plugin's web view does: the signed entry, the session
// cookie it sets, plain GETs with that cookie.
struct HttpReply
{
    int status = 0;
    QByteArray body;
    QByteArray location;
    QByteArray setCookie;
    QByteArray contentType;
};

inline HttpReply fetch(const QString& url, const QByteArray& cookie = {}, const QString& token = {})
{
    static QNetworkAccessManager nam;
    QNetworkRequest req{QUrl(url)};
    if (!token.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Cookies only as each call gives them.
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (!cookie.isEmpty())
        req.setRawHeader("Cookie", cookie);
    QNetworkReply* r = nam.get(req);
    QEventLoop loop;
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    HttpReply out;
    out.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = r->readAll();
    out.location = r->rawHeader("Location");
    out.setCookie = r->rawHeader("Set-Cookie");
    out.contentType = r->rawHeader("Content-Type");
    r->deleteLater();
    return out;
}

// The signing rule, written out independently of the server's code.
inline QString signedQuery(QMap<QString, QString> params, const QString& key)
{
    auto text = [](const QMap<QString, QString>& p) {
        QStringList parts;
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            parts << it.key() + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(it.value()));
        return parts.join(QLatin1Char('&'));
    };
    const QString t = text(params) + key.mid(key.size() - 32, 16);
    params.insert(QStringLiteral("sign"),
                  QString::fromLatin1(QCryptographicHash::hash(t.toLatin1(), QCryptographicHash::Md5).toHex()));
    return text(params);
}

inline QByteArray cookiePair(const QByteArray& setCookie)
{
    return setCookie.left(setCookie.indexOf(';'));
}

// The session cookie of the account's conversation report, through a fresh signed entry.
inline QByteArray reportSession(const QString& base, const QString& wxid, const QString& token, const QString& key,
                                qint64 now)
{
    const QMap<QString, QString> p{{QStringLiteral("target"), base + QStringLiteral("/hand/report?wxid=") + wxid},
                                   {QStringLiteral("timestamp"), QString::number(now)}};
    return cookiePair(fetch(base + QStringLiteral("/user/openpage?") + signedQuery(p, key), {}, token).setCookie);
}
