#include "setactivemsginfo.h"

#include "taskhelper.h"

#include <QJsonArray>

CSetActiveMsgInfo::CSetActiveMsgInfo(QString wxid, QDate date, QList<CLocalMemberMsgInfo> datas)
    : IHttpTask(nullptr), strWxid(std::move(wxid)), dateMsg(date), listDatas(std::move(datas))
{
}

QString CSetActiveMsgInfo::ApiPath() const
{
    return QStringLiteral("/group-stat/talk");
}

QNetworkReply* CSetActiveMsgInfo::DoRequest(QNetworkAccessManager* manager)
{
    QJsonArray data;
    for (const CLocalMemberMsgInfo& info : qAsConst(listDatas))
        data.append(info.toJson());
    QJsonObject body;
    body.insert(QStringLiteral("wxid"), strWxid);
    body.insert(QStringLiteral("date"), CTaskHelper::DateText(dateMsg));
    body.insert(QStringLiteral("data"), data);
    return Post(manager, CTaskHelper::CompactText(body), ServerConstants::kRequestWrite);
}

void CSetActiveMsgInfo::OnReply(QNetworkReply* reply)
{
    const CTaskHelper::Envelope env =
        CTaskHelper::ReadReply(*this, reply, QStringLiteral("上报活跃统计的群成员发言信息 %1，应答的json数据为空或格式不正确或网络不通 %2"));
    if (callback)
        callback(env.code, env.message);
}
