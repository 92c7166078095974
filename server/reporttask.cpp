#include "reporttask.h"

#include "reportoutbox.h"

CReportTask::CReportTask(QObject* parent) : IHttpTask(parent)
{
}

void CReportTask::SetKept(qint64 outboxId)
{
    m_outboxId = outboxId;
    m_kept = true;
}

void CReportTask::Sending(const QString& body)
{
    Q_UNUSED(body)
}

QNetworkReply* CReportTask::DoRequest(QNetworkAccessManager* manager)
{
    const QString body = Body();
    if (!m_kept) {
        m_outboxId = CReportOutbox::Instance()->Keep(ApiPath(), body, IdempotencyKey(), FailureText());
        m_kept = true;
    }
    Sending(body);
    return Post(manager, body, ServerConstants::kRequestWrite);
}

void CReportTask::OnReply(QNetworkReply* reply)
{
    const CTaskHelper::Envelope env = CTaskHelper::ReadReply(*this, reply, FailureText());
    if (m_outboxId != 0 && CReportOutbox::Exists())
        CReportOutbox::Instance()->Settle(m_outboxId, env.code, env.message);
    Answer(env);
}
