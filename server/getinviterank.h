#pragma once

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// The invitation rank of one group, or of all groups when none is set.
class CGetInviteRank : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, QJsonObject reply)>;

    CGetInviteRank(QString wxid, QString room, QString order);
    // Counts only the invitations of these days (both included) when both are valid.
    void SetDateRange(const QDate& start, const QDate& end);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    QString strRoomWxid;
    QString strOrder;
    QDate dtStart;
    QDate dtEnd;
    Callback callback;
};
