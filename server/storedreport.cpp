#include "storedreport.h"

CStoredReport::CStoredReport(qint64 outboxId, QString path, QString body, QString key, QString failureText)
    : m_path(std::move(path)), m_body(std::move(body)), m_failureText(std::move(failureText))
{
    SetIdempotencyKey(key);
    SetKept(outboxId);
}

void CStoredReport::Answer(const CTaskHelper::Envelope& env)
{
    if (callback)
        callback(env.code, env.message);
}
