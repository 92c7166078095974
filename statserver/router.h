#pragma once

#include "apicontext.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>

#include <functional>
#include <memory>

class Clock;
class ReportHandler;
class ResponseStream;
class Storage;
class TokenCache;
class WriteBatcher;

struct ApiResponse
{
    int status = 200;
    int errcode = 0;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // extra response headers
    std::shared_ptr<ResponseStream> stream;       // when set, the body comes from it in pieces
};

// Authenticates, checks the client clock, routes, and wraps each request in one transaction;
// writes claim their idempotency key inside that transaction. Stateless: called from every worker.
class Router
{
public:
    Router(const Clock& clock, ApiServices services);

    ApiResponse handle(Storage& db, const ApiRequest& req) const;

    // Whether a path answers only requests with a known token (the API, not the report pages
    // or export links).
    static bool needsToken(const QString& path);
    // The bearer's account from the token cache, without the store; empty when not cached.
    QString cachedAccount(const QString& bearer) const;
    // The bearer's account (cache, else the store); empty for none or an unknown token.
    QString authenticate(Storage& db, const QString& bearer) const;

    static QByteArray envelope(int errcode, const QString& message, const QJsonObject& extra = {});
    static constexpr qint64 kIdempotencySeconds = 24 * 3600;
    static constexpr qint64 kClockSkewSeconds = 600;

private:
    using Handler = std::function<QJsonObject(ApiContext&)>;
    // Parses and checks a write request completely, outside the write transaction (and the
    // SQLite write lock); its result reaches the handler as ApiContext::prepared.
    using Prepare = std::function<std::shared_ptr<void>(ApiContext&)>;
    struct Route
    {
        Route() = default;
        Route(QString m, bool w, Handler h, Prepare p = {}, bool one = false)
            : method(std::move(m)), writes(w), handler(std::move(h)), prepare(std::move(p)), oneStatement(one) {}
        QString method;
        bool writes = false;
        Handler handler;
        Prepare prepare;
        // On PostgreSQL the handler writes with a single statement: without an idempotency key
        // it runs on its own, in one round trip, with no BEGIN and COMMIT around it.
        bool oneStatement = false;
    };

    ApiResponse run(Storage& db, const ApiRequest& req, const Route& route, const QString& account) const;
    ApiResponse download(Storage& db, const ApiRequest& req) const;

    const Clock& m_clock;
    ApiServices m_services;
    QHash<QString, Route> m_routes;
    std::shared_ptr<const ReportHandler> m_reports;
    std::shared_ptr<TokenCache> m_tokens;
    std::shared_ptr<WriteBatcher> m_batcher;
};
