/*
 * Declares the task that adds groups to invitation statistics. It derives from IHttpTask directly,
 * and its Callback takes a result code and a message.
 */
#pragma once

#include <QStringList>
#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// Adds groups to invitation statistics.
class CAddInviteRoomList : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message)>;

    // Takes the user's wxid, then the groups to add.
    CAddInviteRoomList(QString wxid, QStringList rooms);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    QStringList listRoomWxid;
    Callback callback;
};
