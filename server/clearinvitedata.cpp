/*
 * Asks the server to clear one group's invitation history, with a JSON POST of the user's wxid and
 * the group's group_wxid.
 */
#include "clearinvitedata.h"

#include "taskhelper.h"

CClearInviteData::CClearInviteData(QString wxid, QString room)
    : CStatisticTask(nullptr), strWxid(std::move(wxid)), strRoomWxid(std::move(room))
{
}

QString CClearInviteData::ApiPath() const
{
    return QStringLiteral("/group-stat/cleaninviteLog");
}

QNetworkReply* CClearInviteData::DoRequest(QNetworkAccessManager* manager)
{
    QJsonObject body;
    body.insert(QStringLiteral("wxid"), strWxid);
    // Only this group is named; CClearInviteRoomList clears all groups instead.
    body.insert(QStringLiteral("group_wxid"), strRoomWxid);
    return Post(manager, CTaskHelper::CompactText(body), ServerConstants::kRequestWrite);
}

QString CClearInviteData::FailureText() const
{
    return QStringLiteral("清空邀请统计的单个群历史数据 %1，应答的json数据为空或格式不正确或网络不通 %2");
}
