/*
 * Holds what one member-daily upload posts: the account as the wxid query item, the group as
 * group_wxid, and one daily list whose JSON becomes the only data element.
 */
#pragma once

#include "statistictask.h"

#include "localmemberdailylist.h"

#include <QJsonObject>
#include <QString>

// History upload: one member's daily history in one group.
class CUploadActiveMemberDailyData : public CStatisticTask<ReplyCallback>
{
    Q_OBJECT

public:
    CUploadActiveMemberDailyData(QString wxid, QString room, CLocalMemberDailyList datas);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QString strWxid;
    QString strRoomWxid;
    CLocalMemberDailyList memberDatas;
};
