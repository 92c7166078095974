#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

// Adds the account's API token to the report view's requests for the statistics server (and
// only those): the server's report entry opens an account's report only with that account's
// token, since the signing key is in every client's hands.
class CReportRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    CReportRequestInterceptor(const QUrl& server, const QString& token, QObject* parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    // Same scheme, host and port (default ports filled in).
    static bool SameOrigin(const QUrl& a, const QUrl& b);

private:
    // Copies taken on the GUI thread: the engine may call from another thread.
    const QUrl m_server;
    const QByteArray m_authorization;
};
