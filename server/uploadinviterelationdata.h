#pragma once

#include "localinviterelation.h"

#include <QList>
#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// History upload: one group's inviter and invitee pairs.
class CUploadInviteRelationData : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, QJsonObject reply)>;

    CUploadInviteRelationData(QString wxid, QString room, QList<CLocalInviteRelation> datas);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    QString strRoomWxid;
    QList<CLocalInviteRelation> listDatas;
    Callback callback;
};
