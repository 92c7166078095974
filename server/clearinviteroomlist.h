#pragma once

#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// Clears the invitation data of all groups.
class CClearInviteRoomList : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message)>;

    explicit CClearInviteRoomList(QString wxid);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    Callback callback;
};
