/*
 * Holds a copy of the server URL and the bearer header. For each request, it sets the
 * Authorization header only when the URL has the server's origin.
 */
#include "reportrequestinterceptor.h"

CReportRequestInterceptor::CReportRequestInterceptor(const QUrl& server, const QString& token, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), m_server(server),
      m_authorization(token.isEmpty() ? QByteArray() : QByteArrayLiteral("Bearer ") + token.toUtf8())
{
}

void CReportRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (!m_authorization.isEmpty() && SameOrigin(info.requestUrl(), m_server))
        info.setHttpHeader(QByteArrayLiteral("Authorization"), m_authorization);
}

bool CReportRequestInterceptor::SameOrigin(const QUrl& a, const QUrl& b)
{
    const QString scheme = a.scheme().toLower();
    if (scheme != b.scheme().toLower() || a.host().compare(b.host(), Qt::CaseInsensitive) != 0)
        return false;
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return a.port(defaultPort) == b.port(defaultPort);
}
