/*
 * Holds what one invitation-relation upload carries: the account, the group, and the inviter and
 * invitee pairs. As with the other history tasks, its envelope reaches a ReplyCallback.
 */
#pragma once

#include "statistictask.h"

#include "localinviterelation.h"

#include <QList>
#include <QJsonObject>
#include <QString>

// History upload: one group's inviter and invitee pairs.
class CUploadInviteRelationData : public CStatisticTask<ReplyCallback>
{
    Q_OBJECT

public:
    CUploadInviteRelationData(QString wxid, QString room, QList<CLocalInviteRelation> datas);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QString strWxid;
    QString strRoomWxid;
    QList<CLocalInviteRelation> listDatas;
};
