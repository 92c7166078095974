#pragma once

#include "localroomdaily.h"

#include <QList>
#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// History upload: one group's daily history.
class CUploadActiveRoomDailyData : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, QJsonObject reply)>;

    CUploadActiveRoomDailyData(QString wxid, QString room, QList<CLocalRoomDaily> datas);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    QString strRoomWxid;
    QList<CLocalRoomDaily> listDatas;
    Callback callback;
};
