#pragma once

#include "statistictask.h"

#include <QString>

// Asks how far a server-side export has come, and where its file is once ready.
class CQueryExportTask : public CStatisticTask<ExportStateCallback>
{
    Q_OBJECT

public:
    explicit CQueryExportTask(QString taskId);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QString strTaskId;

protected:
    bool ClockOnError() const override;
    void Answer(const CTaskHelper::Envelope& env) override;
};
