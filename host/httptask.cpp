/*
 * Builds and sends a task's request and reads its reply. Get and Post record the method, body and
 * kind, then Send builds the request from RequestUrl (the configured base URL, the task's ApiPath
 * and its query items) and adds the token, idempotency key and client-time headers. Resend repeats
 * Send with the recorded values, so it needs an earlier Get or Post. ParseReplyWithData turns a
 * reply into its JSON object and checks, in this order, for a missing reply, the timed-out
 * property, a transport error and a body that is not a JSON object.
 */
#include "httptask.h"

#include "hostsettings.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>

// Each task gets a fresh key at construction. A Resend on the same object reuses it, while a new
// task gets a new key unless SetIdempotencyKey copies one in.
IHttpTask::IHttpTask(QObject* parent)
    : QObject(parent), m_idempotencyKey(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

IHttpTask::~IHttpTask() = default;

const char* IHttpTask::TimedOutProperty()
{
    return "zstatTimedOut";
}

void IHttpTask::SetQueryItem(const QString& key, const QString& value)
{
    m_query.append(qMakePair(key, value));
}

void IHttpTask::SetPluginId(const QString& pluginId)
{
    m_pluginId = pluginId;
}

QString IHttpTask::GetKboConfigName() const
{
    // With no plugin id the result is an empty name rather than the prefix alone.
    if (m_pluginId.isEmpty())
        return QString();
    return QStringLiteral("kbo_plugin_cfg_") + m_pluginId;
}

QUrl IHttpTask::RequestUrl() const
{
    QString base = CHostSettings::StatUrl().trimmed();
    // Trailing slashes are cut so that joining with a path such as "/stat/report" leaves a single
    // slash; a base ending in "/api//" gives ".../api/stat/report".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QUrl url(base + ApiPath());
    if (!m_query.isEmpty()) {
        // Encoded by hand so that "+" and "&" inside values survive every server's decoder.
        QByteArray query;
        for (const auto& item : m_query) {
            if (!query.isEmpty())
                query += '&';
            query += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
        }
        // StrictMode keeps the already percent-encoded text as it is. For example, items a=1 and
        // b=x&y give the query a=1&b=x%26y.
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    }
    return url;
}

QNetworkReply* IHttpTask::Get(QNetworkAccessManager* manager, int kind)
{
    m_method = QByteArrayLiteral("GET");
    m_body.clear();
    m_kind = kind;
    return Send(manager);
}

QNetworkReply* IHttpTask::Post(QNetworkAccessManager* manager, const QString& body, int kind)
{
    m_method = QByteArrayLiteral("POST");
    m_body = body.toUtf8();
    m_kind = kind;
    return Send(manager);
}

QNetworkReply* IHttpTask::Resend(QNetworkAccessManager* manager)
{
    if (m_method.isEmpty())
        return nullptr;
    return Send(manager);
}

QNetworkReply* IHttpTask::Send(QNetworkAccessManager* manager)
{
    if (!manager)
        return nullptr;
    QNetworkRequest request(RequestUrl());
    const QString token = CHostSettings::StatToken();
    if (!token.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8());
    // The same key goes out on every Send of this task, including each Resend.
    request.setRawHeader(QByteArrayLiteral("Idempotency-Key"), m_idempotencyKey.toLatin1());
    // The client time is taken on each send, so a resend carries the time of the retry, not that
    // of the first attempt.
    request.setRawHeader(QByteArrayLiteral("X-Client-Time"),
                         QByteArray::number(QDateTime::currentSecsSinceEpoch()));
    // Redirects are followed only when they do not go from HTTPS to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Any method other than POST goes out as a GET without a body.
    if (m_method == "POST") {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        return manager->post(request, m_body);
    }
    return manager->get(request);
}

QJsonObject IHttpTask::ParseReplyWithData(QNetworkReply* reply, QString& error)
{
    error.clear();
    if (!reply) {
        error = QStringLiteral("no reply");
        return QJsonObject();
    }
    // This is checked before the error code because an aborted reply also reports a transport
    // error; checking first gives the more specific reason.
    if (reply->property(TimedOutProperty()).toBool()) {
        error = QStringLiteral("request timed out");
        return QJsonObject();
    }
    const QNetworkReply::NetworkError netError = reply->error();
    // Codes below 200 are transport failures; above them the server answered and its
    // body may still carry an envelope worth reading.
    if (netError != QNetworkReply::NoError && int(netError) < 200) {
        error = reply->errorString();
        return QJsonObject();
    }
    const QByteArray body = reply->readAll();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    // A failed parse and valid JSON that is not an object, such as an array, both end here. The
    // status is 0 when the reply has no HTTP status attribute.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (netError != QNetworkReply::NoError)
            error = QStringLiteral("HTTP %1: %2").arg(status).arg(reply->errorString());
        else if (body.isEmpty())
            error = QStringLiteral("HTTP %1: empty body").arg(status);
        else
            error = QStringLiteral("HTTP %1: not a JSON object").arg(status);
        return QJsonObject();
    }
    return doc.object();
}
