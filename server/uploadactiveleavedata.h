#pragma once

#include "localleaveroom.h"

#include <QList>
#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// History upload: one group's history of members who left.
class CUploadActiveLeaveData : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, QJsonObject reply)>;

    CUploadActiveLeaveData(QString wxid, QString room, QList<CLocalLeaveRoom> datas);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    QString strRoomWxid;
    QList<CLocalLeaveRoom> listDatas;
    Callback callback;
};
