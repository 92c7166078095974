/*
 * Asks the server to take one group out of activity statistics, with a JSON POST of the user's
 * wxid and the group_wxid.
 */
#include "deleteactiveroom.h"

#include "taskhelper.h"

CDeleteActiveRoom::CDeleteActiveRoom(QString wxid, QString room)
    : CStatisticTask(nullptr), strWxid(std::move(wxid)), strRoomWxid(std::move(room))
{
}

QString CDeleteActiveRoom::ApiPath() const
{
    return QStringLiteral("/group-stat/deleteGroupStat");
}

QNetworkReply* CDeleteActiveRoom::DoRequest(QNetworkAccessManager* manager)
{
    QJsonObject body;
    body.insert(QStringLiteral("wxid"), strWxid);
    // The body matches CDeleteInviteRoom's; only the path separates activity from invitation
    // statistics.
    body.insert(QStringLiteral("group_wxid"), strRoomWxid);
    return Post(manager, CTaskHelper::CompactText(body), ServerConstants::kRequestWrite);
}

QString CDeleteActiveRoom::FailureText() const
{
    return QStringLiteral("删除活跃统计的单个群 %1，应答的json数据为空或格式不正确或网络不通 %2");
}
