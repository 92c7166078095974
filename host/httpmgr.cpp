/*
 * Runs IHttpTask requests on one network access manager. Each reply gets a single-shot timeout
 * timer and, after a network-level failure, one resend. AddTask takes ownership and sends; Track
 * records the reply with its task, timer and retry flag. OnFinished either resends or hands over
 * to Finish, which logs one line, gives the task its reply and deletes both later. Clear, also run
 * on destruction, aborts every request still running.
 */
#include "httpmgr.h"

#include "hostlog.h"
#include "httptask.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

CHttpMgr::CHttpMgr(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
}

CHttpMgr::~CHttpMgr()
{
    Clear();
}

void CHttpMgr::AddTask(IHttpTask* task)
{
    if (!task)
        return;
    // Parented here, so tasks that have not finished are deleted along with the manager.
    task->setParent(this);
    QNetworkReply* reply = task->DoRequest(m_network);
    if (!reply) {
        // Nothing was sent; the task still answers, with an error.
        Finish(task, nullptr);
        return;
    }
    emit sgnRequestStarted(task->ApiPath(), task->Method(), task->RequestKind());
    Track(reply, task, false);
}

void CHttpMgr::Track(QNetworkReply* reply, IHttpTask* task, bool retried)
{
    // Parented to the reply, so the timer dies with it. The property lets Finish tell a timeout
    // apart from any other abort.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply]() {
        reply->setProperty(IHttpTask::TimedOutProperty(), true);
        reply->abort();
    });
    m_running.insert(reply, Running{task, timer, retried});
    connect(reply, &QNetworkReply::finished, this, [this, reply]() { OnFinished(reply); });
    timer->start(m_timeoutMs);
}

void CHttpMgr::OnFinished(QNetworkReply* reply)
{
    const auto it = m_running.find(reply);
    // A reply that was already removed, by Clear or by an earlier call, is ignored.
    if (it == m_running.end())
        return;
    const Running running = it.value();
    m_running.erase(it);
    running.timer->stop();
    reply->disconnect(this);

    const int error = int(reply->error());
    // Error codes below 200 are Qt's network and proxy errors; content, protocol and server errors
    // are never resent. A timeout's abort also counts: the first try times out and is resent with
    // retried set to true, and a second failure goes straight to Finish.
    const bool networkFailure = error != QNetworkReply::NoError && error < 200;
    if (networkFailure && !running.retried) {
        QNetworkReply* again = running.task->Resend(m_network);
        if (again) {
            reply->deleteLater();
            Track(again, running.task, true);
            return;
        }
    }
    Finish(running.task, reply);
}

void CHttpMgr::Finish(IHttpTask* task, QNetworkReply* reply)
{
    // One line per exchange in the host log; the query and the headers (token) stay out.
    QString outcome = QStringLiteral("not sent");
    if (reply) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->property(IHttpTask::TimedOutProperty()).toBool())
            outcome = QStringLiteral("timed out");
        else if (status > 0)
            outcome = QStringLiteral("HTTP %1").arg(status);
        else
            outcome = reply->errorString();
    }
    CHostLog::Append(CHostLog::Info, QStringLiteral("statistics server: %1 %2 -> %3")
                                         .arg(QString::fromLatin1(task->Method()), task->ApiPath(), outcome));
    task->OnReply(reply);
    if (reply)
        reply->deleteLater();
    task->deleteLater();
}

void CHttpMgr::Clear()
{
    // Works on a copy, empties the map first and disconnects each reply before aborting it, so
    // neither OnFinished nor Finish runs. These tasks never get OnReply.
    const auto running = m_running;
    m_running.clear();
    for (auto it = running.cbegin(); it != running.cend(); ++it) {
        QNetworkReply* reply = it.key();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        it.value().task->deleteLater();
    }
}
