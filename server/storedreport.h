#pragma once

#include "reporttask.h"

#include <functional>

// A report read back from the outbox: the body, path and key of its first attempt.
class CStoredReport : public CReportTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message)>;

    CStoredReport(qint64 outboxId, QString path, QString body, QString key, QString failureText);

    QString ApiPath() const override { return m_path; }
    QString Body() const override { return m_body; }
    QString FailureText() const override { return m_failureText; }

    Callback callback;

protected:
    void Answer(const CTaskHelper::Envelope& env) override;

private:
    QString m_path;
    QString m_body;
    QString m_failureText;
};
