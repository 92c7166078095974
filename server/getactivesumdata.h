/*
 * Request task for per-group summary rows over a date range. The constructor's arguments are kept
 * in the public fields for DoRequest to read, and LogReply is overridden to change how the reply
 * text is logged.
 */
#pragma once

#include "statistictask.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

// One summary row per monitored group over a date range.
class CGetActiveSumData : public CStatisticTask<ReplyCallback>
{
    Q_OBJECT

public:
    CGetActiveSumData(QString wxid, int rangeType, QDate start, QDate end, QString order);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QString strWxid;
    int iRangeType = 1;
    QDate dateStart;
    QDate dateEnd;
    QString strOrder;

protected:
    void LogReply(const QString& text) override;
};
