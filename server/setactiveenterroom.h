#pragma once

#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// Reports one member who joined a group, for activity statistics.
class CSetActiveEnterRoom : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, QJsonObject reply)>;

    CSetActiveEnterRoom(QString wxid, QString room, QString inviter, QString member);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    QString strRoomWxid;
    QString strInviterWxid;
    QString strMemberWxid;
    Callback callback;
};
