#pragma once

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// One summary row per monitored group over a date range.
class CGetActiveSumData : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, QJsonObject reply)>;

    CGetActiveSumData(QString wxid, int rangeType, QDate start, QDate end, QString order);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    int iRangeType = 1;
    QDate dateStart;
    QDate dateEnd;
    QString strOrder;
    Callback callback;
};
