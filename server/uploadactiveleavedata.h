/*
 * Holds what one leave-history upload posts: the account as the wxid query item, the group as
 * group_wxid, and the leave records placed into data.
 */
#pragma once

#include "statistictask.h"

#include "localleaveroom.h"

#include <QList>
#include <QJsonObject>
#include <QString>

// History upload: one group's history of members who left.
class CUploadActiveLeaveData : public CStatisticTask<ReplyCallback>
{
    Q_OBJECT

public:
    CUploadActiveLeaveData(QString wxid, QString room, QList<CLocalLeaveRoom> datas);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QString strWxid;
    QString strRoomWxid;
    QList<CLocalLeaveRoom> listDatas;
};
