#pragma once

#include "statistictask.h"

#include <QHash>
#include <QString>

// Starts a server-side export of the daily figures; the answer carries the task id.
class CAddExportTask : public CStatisticTask<ExportAddedCallback>
{
    Q_OBJECT

public:
    CAddExportTask(QString wxid, QHash<QString, QString> params);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QString strWxid;
    // "start_date", "end_date", "order" and "group_name", sent under those keys.
    QHash<QString, QString> hashParams;

protected:
    bool ClockOnError() const override;
    void Answer(const CTaskHelper::Envelope& env) override;
};
