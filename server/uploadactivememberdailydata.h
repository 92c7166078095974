#pragma once

#include "localmemberdailylist.h"

#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// History upload: one member's daily history in one group.
class CUploadActiveMemberDailyData : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, QJsonObject reply)>;

    CUploadActiveMemberDailyData(QString wxid, QString room, CLocalMemberDailyList datas);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    QString strRoomWxid;
    CLocalMemberDailyList memberDatas;
    Callback callback;
};
