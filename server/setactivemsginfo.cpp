/*
 * Builds the daily talk report posted to /group-stat/talk. It puts one JSON object per
 * CLocalMemberMsgInfo under data, in list order, with wxid and the date formatted by
 * CTaskHelper::DateText. An empty list still yields a body with an empty data array.
 */
#include "setactivemsginfo.h"

#include "taskhelper.h"

#include <QJsonArray>

CSetActiveMsgInfo::CSetActiveMsgInfo(QString wxid, QDate date, QList<CLocalMemberMsgInfo> datas)
    : CStatisticTask(nullptr), strWxid(std::move(wxid)), dateMsg(date), listDatas(std::move(datas))
{
}

QString CSetActiveMsgInfo::ApiPath() const
{
    return QStringLiteral("/group-stat/talk");
}

QString CSetActiveMsgInfo::Body() const
{
    QJsonArray data;
    for (const CLocalMemberMsgInfo& info : qAsConst(listDatas))
        data.append(info.toJson());
    QJsonObject body;
    body.insert(QStringLiteral("wxid"), strWxid);
    body.insert(QStringLiteral("date"), CTaskHelper::DateText(dateMsg));
    body.insert(QStringLiteral("data"), data);
    return CTaskHelper::CompactText(body);
}

QString CSetActiveMsgInfo::FailureText() const
{
    return QStringLiteral("上报活跃统计的群成员发言信息 %1，应答的json数据为空或格式不正确或网络不通 %2");
}
