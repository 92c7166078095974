#pragma once

#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// The groups monitored for activity statistics.
class CGetActiveRoomList : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, QJsonObject reply)>;

    explicit CGetActiveRoomList(QString wxid);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    Callback callback;
};
