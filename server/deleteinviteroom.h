#pragma once

#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// Removes one group from invitation statistics.
class CDeleteInviteRoom : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message)>;

    CDeleteInviteRoom(QString wxid, QString room);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    QString strRoomWxid;
    Callback callback;
};
