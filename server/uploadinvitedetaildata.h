#pragma once

#include "localinvitedetail.h"

#include <QList>
#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// History upload: one group's invitation history.
class CUploadInviteDetailData : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, QJsonObject reply)>;

    CUploadInviteDetailData(QString wxid, QString room, QList<CLocalInviteDetail> datas);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    QString strRoomWxid;
    QList<CLocalInviteDetail> listDatas;
    Callback callback;
};
