#pragma once

#include "localmembermsginfo.h"

#include <QDate>
#include <QList>
#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// Reports the members' message counts of one day.
class CSetActiveMsgInfo : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message)>;

    CSetActiveMsgInfo(QString wxid, QDate date, QList<CLocalMemberMsgInfo> datas);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QString strWxid;
    QDate dateMsg;
    QList<CLocalMemberMsgInfo> listDatas;
    Callback callback;
};
