/*
 * Declares the task that adds groups to activity statistics, a CStatisticTask reporting through a
 * CodeCallback.
 */
#pragma once

#include "statistictask.h"

#include <QStringList>
#include <QJsonObject>
#include <QString>

// Adds groups to activity statistics.
class CAddActiveRoomList : public CStatisticTask<CodeCallback>
{
    Q_OBJECT

public:
    CAddActiveRoomList(QString wxid, QStringList rooms);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QString strWxid;
    // Sent, in this order, as the group_wxids array.
    QStringList listRoomWxid;
};
