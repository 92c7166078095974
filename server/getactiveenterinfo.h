/*
 * Declares the join-list query of one group, derived from IHttpTask. Its Callback takes the result
 * code, the message and the reply object.
 */
#pragma once

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// The members who joined one group over a date range.
class CGetActiveEnterInfo : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, QJsonObject reply)>;

    CGetActiveEnterInfo(QString wxid, QString room, int rangeType, QDate start, QDate end);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    QString strRoomWxid;
    // Passed with the two dates to CTaskHelper::AddRangeItems; 1 by default.
    int iRangeType = 1;
    QDate dateStart;
    QDate dateEnd;
    Callback callback;
};
