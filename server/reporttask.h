#pragma once

#include <httptask.h>

// Base of the live reports (talk counts, joins, leaves, member counts): the body is posted as
// it is, so the copy the outbox keeps at issue and a later attempt send the same request.
class CReportTask : public IHttpTask
{
    Q_OBJECT

public:
    explicit CReportTask(QObject* parent = nullptr);

    QNetworkReply* DoRequest(QNetworkAccessManager* manager) final;

    // The JSON text posted to ApiPath.
    virtual QString Body() const = 0;

protected:
    // Just before the body goes out.
    virtual void Sending(const QString& body);
};
