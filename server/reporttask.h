#pragma once

#include "taskhelper.h"

#include <httptask.h>

// Base of the live reports (talk counts, joins, leaves, member counts). A report is kept in
// the report outbox before it goes out and stays there until the server has accepted or
// refused it, so one that fails on the way is sent again later under the same idempotency
// key and still counts once.
class CReportTask : public IHttpTask
{
    Q_OBJECT

public:
    explicit CReportTask(QObject* parent = nullptr);

    QNetworkReply* DoRequest(QNetworkAccessManager* manager) final;
    void OnReply(QNetworkReply* reply) final;

    // The JSON text posted to ApiPath.
    virtual QString Body() const = 0;
    // The envelope's failure text: %1 the path, %2 the host's reason.
    virtual QString FailureText() const = 0;

protected:
    // Just before the body goes out.
    virtual void Sending(const QString& body);
    // Hands the read envelope to the task's callback.
    virtual void Answer(const CTaskHelper::Envelope& env) = 0;
    // A report read back from the outbox is kept already.
    void SetKept(qint64 outboxId);

private:
    qint64 m_outboxId = 0;
    bool m_kept = false;
};
