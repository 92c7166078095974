#pragma once

#include <QStringList>
#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// Adds groups to activity statistics.
class CAddActiveRoomList : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message)>;

    CAddActiveRoomList(QString wxid, QStringList rooms);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    QStringList listRoomWxid;
    Callback callback;
};
