/*
 * Declares the leave-list query of one group, reporting through a ReplyCallback.
 */
#pragma once

#include "statistictask.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

// The members who left one group over a date range.
class CGetActiveLeaveInfo : public CStatisticTask<ReplyCallback>
{
    Q_OBJECT

public:
    CGetActiveLeaveInfo(QString wxid, QString room, int rangeType, QDate start, QDate end);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QString strWxid;
    QString strRoomWxid;
    // Passed with the two dates to CTaskHelper::AddRangeItems; 1 by default.
    int iRangeType = 1;
    QDate dateStart;
    QDate dateEnd;
};
