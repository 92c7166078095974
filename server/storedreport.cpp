/*
 * Rebuilds an outbox report for a retry, reusing its first attempt's idempotency key.
 */
#include "storedreport.h"

CStoredReport::CStoredReport(QString path, QString body, QString key, QString failureText)
    : m_path(std::move(path)), m_body(std::move(body)), m_failureText(std::move(failureText))
{
    SetIdempotencyKey(key);
}
