#pragma once

#include <QStringList>
#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// Reports the current member count of groups.
class CSetActiveMemberCount : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, QJsonObject reply)>;

    CSetActiveMemberCount(QString wxid, QStringList rooms);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    QStringList listRoomWxid;
    Callback callback;
};
