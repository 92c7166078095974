/*
 * Declares the task that clears one group's invitation history, reporting through a CodeCallback.
 */
#pragma once

#include "statistictask.h"

#include <QJsonObject>
#include <QString>

// Clears the invitation history of one group.
class CClearInviteData : public CStatisticTask<CodeCallback>
{
    Q_OBJECT

public:
    // Takes the user's wxid, then the group's.
    CClearInviteData(QString wxid, QString room);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QString strWxid;
    QString strRoomWxid;
};
