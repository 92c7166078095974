/*
 * Each attempt builds the body once, passes it to Sending, then posts that same text as a write
 * request.
 */
#include "reporttask.h"

#include "serverconstants.h"

CReportTask::CReportTask(QObject* parent) : IHttpTask(parent)
{
}

void CReportTask::Sending(const QString& body)
{
    Q_UNUSED(body)
}

QNetworkReply* CReportTask::DoRequest(QNetworkAccessManager* manager)
{
    const QString body = Body();
    Sending(body);
    return Post(manager, body, ServerConstants::kRequestWrite);
}
