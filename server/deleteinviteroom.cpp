/*
 * Asks the server to take one group out of invitation statistics, with a JSON POST of the user's
 * wxid and the group_wxid.
 */
#include "deleteinviteroom.h"

#include "taskhelper.h"

CDeleteInviteRoom::CDeleteInviteRoom(QString wxid, QString room)
    : CStatisticTask(nullptr), strWxid(std::move(wxid)), strRoomWxid(std::move(room))
{
}

QString CDeleteInviteRoom::ApiPath() const
{
    return QStringLiteral("/group-stat/deleteInviteStat");
}

QNetworkReply* CDeleteInviteRoom::DoRequest(QNetworkAccessManager* manager)
{
    QJsonObject body;
    body.insert(QStringLiteral("wxid"), strWxid);
    // Same body as CDeleteActiveRoom; only ApiPath differs.
    body.insert(QStringLiteral("group_wxid"), strRoomWxid);
    return Post(manager, CTaskHelper::CompactText(body), ServerConstants::kRequestWrite);
}

QString CDeleteInviteRoom::FailureText() const
{
    return QStringLiteral("删除邀请统计的单个群 %1，应答的json数据为空或格式不正确或网络不通 %2");
}
