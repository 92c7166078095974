/*
 * Asks the server to clear the invitation data of all of a user's groups; the POST body carries
 * only the wxid.
 */
#include "clearinviteroomlist.h"

#include "taskhelper.h"

CClearInviteRoomList::CClearInviteRoomList(QString wxid)
    : CStatisticTask(nullptr), strWxid(std::move(wxid))
{
}

QString CClearInviteRoomList::ApiPath() const
{
    return QStringLiteral("/group-stat/cleanInviteStat");
}

QNetworkReply* CClearInviteRoomList::DoRequest(QNetworkAccessManager* manager)
{
    QJsonObject body;
    // No group_wxid key is sent, so no single group is named.
    body.insert(QStringLiteral("wxid"), strWxid);
    return Post(manager, CTaskHelper::CompactText(body), ServerConstants::kRequestWrite);
}

QString CClearInviteRoomList::FailureText() const
{
    return QStringLiteral("清空邀请统计的所有群 %1，应答的json数据为空或格式不正确或网络不通 %2");
}
