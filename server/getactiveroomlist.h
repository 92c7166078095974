/*
 * Declares the query for the groups under activity statistics, reporting through a ReplyCallback.
 */
#pragma once

#include "statistictask.h"

#include <QJsonObject>
#include <QString>

// The groups monitored for activity statistics.
class CGetActiveRoomList : public CStatisticTask<ReplyCallback>
{
    Q_OBJECT

public:
    // explicit keeps a bare QString from turning into a task.
    explicit CGetActiveRoomList(QString wxid);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QString strWxid;
};
