/*
 * Declares the task that removes one group from invitation statistics, reporting through a
 * CodeCallback.
 */
#pragma once

#include "statistictask.h"

#include <QJsonObject>
#include <QString>

// Removes one group from invitation statistics.
class CDeleteInviteRoom : public CStatisticTask<CodeCallback>
{
    Q_OBJECT

public:
    // Takes the user's wxid, then the group's.
    CDeleteInviteRoom(QString wxid, QString room);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QString strWxid;
    QString strRoomWxid;
};
