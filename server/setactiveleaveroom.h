#pragma once

#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// Reports one member who left a group.
class CSetActiveLeaveRoom : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, QJsonObject reply)>;

    CSetActiveLeaveRoom(QString wxid, QString room, QString member, QString memberName);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    QString strRoomWxid;
    QString strMemberWxid;
    QString strMemberName;
    Callback callback;
};
