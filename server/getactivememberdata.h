/*
 * Declares the per-member query of one group, reporting through a ReplyCallback.
 */
#pragma once

#include "statistictask.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

// Per-member figures of one group over a date range.
class CGetActiveMemberData : public CStatisticTask<ReplyCallback>
{
    Q_OBJECT

public:
    CGetActiveMemberData(QString wxid, QString room, int rangeType, QDate start, QDate end, QString order);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QString strWxid;
    QString strRoomWxid;
    // Passed with both dates to CTaskHelper::AddRangeItems; 1 by default.
    int iRangeType = 1;
    QDate dateStart;
    QDate dateEnd;
    // Sent as the order key only when non-empty.
    QString strOrder;
};
