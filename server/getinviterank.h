#pragma once

#include "statistictask.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

// The invitation rank of one group, or of all groups when none is set.
class CGetInviteRank : public CStatisticTask<ReplyCallback>
{
    Q_OBJECT

public:
    CGetInviteRank(QString wxid, QString room, QString order);
    // Counts only the invitations of these days (both included) when both are valid.
    void SetDateRange(const QDate& start, const QDate& end);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QString strWxid;
    QString strRoomWxid;
    QString strOrder;
    QDate dtStart;
    QDate dtEnd;
};
