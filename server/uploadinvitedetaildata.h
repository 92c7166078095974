/*
 * Holds what one invitation-detail upload posts: the account as the wxid query item, the group as
 * group_wxid, and the detail records that are serialized into the batch's data array.
 */
#pragma once

#include "statistictask.h"

#include "localinvitedetail.h"

#include <QList>
#include <QJsonObject>
#include <QString>

// History upload: one group's invitation history.
class CUploadInviteDetailData : public CStatisticTask<ReplyCallback>
{
    Q_OBJECT

public:
    CUploadInviteDetailData(QString wxid, QString room, QList<CLocalInviteDetail> datas);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QString strWxid;
    QString strRoomWxid;
    QList<CLocalInviteDetail> listDatas;
};
