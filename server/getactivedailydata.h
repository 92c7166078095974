/*
 * Declares the paged daily-data query. It reports through a ReplyCallback and overrides LogReply
 * so the log shows the date range.
 */
#pragma once

#include "statistictask.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

// One page of daily rows per group and day.
class CGetActiveDailyData : public CStatisticTask<ReplyCallback>
{
    Q_OBJECT

public:
    CGetActiveDailyData(QString wxid, QDate start, QDate end, int sortMode, QString groupName, int page,
                        int pageSize);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QString strWxid;
    QDate dateStart;
    QDate dateEnd;
    // Compared with ServerConstants::kDailyByName; any other value means day order.
    int iSortMode = 0;
    QString strGroupName;
    // With the defaults, the query asks for the first page of 20 rows.
    int iPage = 1;
    int iPageSize = 20;

protected:
    void LogReply(const QString& text) override;
};
