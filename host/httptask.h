#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVector>

class QNetworkAccessManager;
class QNetworkReply;

// One HTTP exchange with the statistics server. A task names only its path; the base URL
// and the API token come from the host's configuration. CHttpMgr runs and owns tasks.
class IHttpTask : public QObject
{
    Q_OBJECT

public:
    explicit IHttpTask(QObject* parent = nullptr);
    ~IHttpTask() override;

    virtual QString ApiPath() const = 0;
    virtual QNetworkReply* DoRequest(QNetworkAccessManager* manager) = 0;
    virtual void OnReply(QNetworkReply* reply) = 0;

    // Appends key=value to the request's query, in call order.
    void SetQueryItem(const QString& key, const QString& value);
    // kind: 1 for reads, 2 for writes and long-running reads (exports); reported with
    // CHttpMgr::sgnRequestStarted.
    QNetworkReply* Get(QNetworkAccessManager* manager, int kind);
    QNetworkReply* Post(QNetworkAccessManager* manager, const QString& body, int kind);
    // Sends the last request again, with the same idempotency key. Null if none was sent.
    QNetworkReply* Resend(QNetworkAccessManager* manager);

    // The reply's JSON object; an empty object and a reason in error when the reply is
    // missing, failed at network level, timed out or is not a JSON object.
    QJsonObject ParseReplyWithData(QNetworkReply* reply, QString& error);

    void SetPluginId(const QString& pluginId);
    QString PluginId() const { return m_pluginId; }
    QString GetKboConfigName() const;

    QString IdempotencyKey() const { return m_idempotencyKey; }
    // A task that sends a stored request again takes the key of its first attempt, so the
    // server can tell a repeat from a new request.
    void SetIdempotencyKey(const QString& key) { m_idempotencyKey = key; }
    QByteArray Method() const { return m_method; }
    int RequestKind() const { return m_kind; }
    QUrl RequestUrl() const;

    // Property set on a reply that CHttpMgr aborted for taking too long.
    static const char* TimedOutProperty();

private:
    QNetworkReply* Send(QNetworkAccessManager* manager);

    QVector<QPair<QString, QString>> m_query;
    QString m_pluginId;
    QString m_idempotencyKey;
    QByteArray m_method;
    QByteArray m_body;
    int m_kind = 0;
};
