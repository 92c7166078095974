#pragma once

#include <QString>
#include <httptask.h>

#include <functional>

// Asks how far a server-side export has come, and where its file is once ready.
class CQueryExportTask : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, int status, int percent, QString filePath)>;

    explicit CQueryExportTask(QString taskId);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strTaskId;
    Callback callback;
};
