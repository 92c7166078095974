#pragma once

#include <QHash>
#include <QString>
#include <httptask.h>

#include <functional>

// Starts a server-side export of the daily figures; the answer carries the task id.
class CAddExportTask : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, QString taskId)>;

    CAddExportTask(QString wxid, QHash<QString, QString> params);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    // "start_date", "end_date", "order" and "group_name", sent under those keys.
    QHash<QString, QString> hashParams;
    Callback callback;
};
