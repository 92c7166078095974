/*
 * Declares the task that clears the invitation data of every group, reporting through a
 * CodeCallback.
 */
#pragma once

#include "statistictask.h"

#include <QJsonObject>
#include <QString>

// Clears the invitation data of all groups.
class CClearInviteRoomList : public CStatisticTask<CodeCallback>
{
    Q_OBJECT

public:
    // explicit keeps a bare QString from converting into a task.
    explicit CClearInviteRoomList(QString wxid);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QString strWxid;
};
