#pragma once

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// One page of daily rows per group and day.
class CGetActiveDailyData : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, QJsonObject reply)>;

    CGetActiveDailyData(QString wxid, QDate start, QDate end, int sortMode, QString groupName, int page,
                        int pageSize);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    QDate dateStart;
    QDate dateEnd;
    int iSortMode = 0;
    QString strGroupName;
    int iPage = 1;
    int iPageSize = 20;
    Callback callback;
};
