/*
 * Holds what one join-history upload posts: the account (the wxid query item), the group
 * (group_wxid) and the records that are serialized into data.
 */
#pragma once

#include "statistictask.h"

#include "localenterroom.h"

#include <QList>
#include <QJsonObject>
#include <QString>

// History upload: one group's history of members who joined.
class CUploadActiveEnterData : public CStatisticTask<ReplyCallback>
{
    Q_OBJECT

public:
    CUploadActiveEnterData(QString wxid, QString room, QList<CLocalEnterRoom> datas);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QString strWxid;
    QString strRoomWxid;
    QList<CLocalEnterRoom> listDatas;
};
