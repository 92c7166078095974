/*
 * Holds what one invitation-sum upload posts: the account as the wxid query item, the group as
 * group_wxid, and the per-inviter records placed into data.
 */
#pragma once

#include "statistictask.h"

#include "localinvitesum.h"

#include <QList>
#include <QJsonObject>
#include <QString>

// History upload: one group's per-inviter totals.
class CUploadInviteSumData : public CStatisticTask<ReplyCallback>
{
    Q_OBJECT

public:
    CUploadInviteSumData(QString wxid, QString room, QList<CLocalInviteSum> datas);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QString strWxid;
    QString strRoomWxid;
    QList<CLocalInviteSum> listDatas;
};
