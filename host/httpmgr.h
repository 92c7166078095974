#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class IHttpTask;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Runs HTTP tasks on one network manager: a time-out per request, at most one retry of a
// request that failed at network level, and each task disposed of after its OnReply.
class CHttpMgr : public QObject
{
    Q_OBJECT

public:
    explicit CHttpMgr(QObject* parent = nullptr);
    ~CHttpMgr() override;

    // Takes ownership of the task and starts it.
    void AddTask(IHttpTask* task);
    // Drops every task in flight; their callbacks are not called.
    void Clear();

    int TimeoutMs() const { return m_timeoutMs; }
    void SetTimeoutMs(int ms) { m_timeoutMs = ms; }
    int PendingCount() const { return m_running.size(); }
    QNetworkAccessManager* NetworkManager() const { return m_network; }

    static constexpr int kDefaultTimeoutMs = 15000;

signals:
    void sgnRequestStarted(QString apiPath, QByteArray method, int kind);

private:
    struct Running
    {
        IHttpTask* task = nullptr;
        QTimer* timer = nullptr;
        bool retried = false;
    };

    void Track(QNetworkReply* reply, IHttpTask* task, bool retried);
    void OnFinished(QNetworkReply* reply);
    void Finish(IHttpTask* task, QNetworkReply* reply);

    QNetworkAccessManager* m_network = nullptr;
    QHash<QNetworkReply*, Running> m_running;
    int m_timeoutMs = kDefaultTimeoutMs;
};
