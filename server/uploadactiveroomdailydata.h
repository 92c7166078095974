/*
 * Holds what one group-daily upload posts: the account as the wxid query item, the group as
 * group_wxid, and the daily records that are serialized into data.
 */
#pragma once

#include "statistictask.h"

#include "localroomdaily.h"

#include <QList>
#include <QJsonObject>
#include <QString>

// History upload: one group's daily history.
class CUploadActiveRoomDailyData : public CStatisticTask<ReplyCallback>
{
    Q_OBJECT

public:
    CUploadActiveRoomDailyData(QString wxid, QString room, QList<CLocalRoomDaily> datas);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QString strWxid;
    QString strRoomWxid;
    QList<CLocalRoomDaily> listDatas;
};
