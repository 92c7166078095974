/*
 * Wraps one QNetworkAccessManager so server tests can make blocking HTTP calls against a base URL,
 * sending the bearer token when one is set. start() only issues a Call and returns its reply at
 * once; finish() runs a local event loop until that reply ends, then reads it. sendAll starts
 * every call before finishing any, so a batch is in flight together and its replies come back in
 * call order. A Reply keeps only status and body; json() and errcode() parse the body anew on each
 * call.
 */
#pragma once

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QUrlQuery>

// A small blocking HTTP client for the server tests: one request at a time, or a batch sent
// at once and awaited together.
class StatClient
{
public:
    struct Reply
    {
        int status = 0;
        QByteArray body;
        QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
        // Gives -1 when the body is not a JSON object or lacks errcode, so a missing code never
        // compares equal to 0.
        int errcode() const { return json().value(QStringLiteral("errcode")).toInt(-1); }
    };
    struct Call
    {
        QByteArray method;
        QString path;           // may carry a query
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    StatClient(const QString& baseUrl, const QString& token) : m_base(baseUrl), m_token(token) {}

    Reply get(const QString& pathAndQuery) { return send({"GET", pathAndQuery, {}, {}}); }
    Reply post(const QString& path, const QJsonValue& body, const QByteArray& idempotencyKey = {})
    {
        Call c{"POST", path, toBytes(body), {}};
        if (!idempotencyKey.isEmpty())
            c.headers.append({"Idempotency-Key", idempotencyKey});
        return send(c);
    }
    // A single call is a batch of one, so single calls and batches take the same path.
    Reply send(const Call& c) { return sendAll({c}).first(); }

    QList<Reply> sendAll(const QList<Call>& calls)
    {
        QList<QNetworkReply*> replies;
        for (const Call& c : calls)
            replies << start(c);
        QList<Reply> out;
        for (QNetworkReply* r : replies)
            out << finish(r);
        return out;
    }

    // Sends without waiting (the answer arrives while the event loop runs); finish() takes it.
    QNetworkReply* start(const Call& c)
    {
        QNetworkRequest req(QUrl(m_base + c.path));
        if (!m_token.isEmpty())
            req.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        for (const auto& h : c.headers)
            req.setRawHeader(h.first, h.second);
        // The verb is passed through as given, so any method in Call works; the reply stays open
        // until finish() schedules its deletion.
        return m_nam.sendCustomRequest(req, c.method, c.body);
    }
    static Reply finish(QNetworkReply* r)
    {
        // A reply that already finished while another loop ran will not emit finished again, so
        // waiting on it then would never return.
        if (!r->isFinished()) {
            QEventLoop loop;
            QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        Reply x;
        x.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        x.body = r->readAll();
        r->deleteLater();
        return x;
    }

    static QByteArray toBytes(const QJsonValue& v)
    {
        // Any value that is not an array goes through toObject(), so a scalar gives an empty
        // object body.
        if (v.isArray())
            return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
        return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    }

private:
    QString m_base;
    QString m_token;
    QNetworkAccessManager m_nam;
};
