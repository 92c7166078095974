#pragma once

#include "reporttask.h"
#include "statistictask.h"

// A report read back from the outbox: the body, path and key of its first attempt. The
// outbox settles it from its callback.
class CStoredReport : public CStatisticTask<CodeCallback, CReportTask>
{
    Q_OBJECT

public:
    CStoredReport(QString path, QString body, QString key, QString failureText);

    QString ApiPath() const override { return m_path; }
    QString Body() const override { return m_body; }
    QString FailureText() const override { return m_failureText; }

private:
    QString m_path;
    QString m_body;
    QString m_failureText;
};
