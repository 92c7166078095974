#pragma once

#include "localenterroom.h"

#include <QList>
#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// History upload: one group's history of members who joined.
class CUploadActiveEnterData : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, QJsonObject reply)>;

    CUploadActiveEnterData(QString wxid, QString room, QList<CLocalEnterRoom> datas);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    QString strRoomWxid;
    QList<CLocalEnterRoom> listDatas;
    Callback callback;
};
