/*
 * Adds a user's groups to invitation statistics by sending a compact JSON POST of the wxid and a
 * group_wxids array.
 */
#include "addinviteroomlist.h"

#include "taskhelper.h"

#include <QJsonArray>

CAddInviteRoomList::CAddInviteRoomList(QString wxid, QStringList rooms)
    : CStatisticTask(nullptr), strWxid(std::move(wxid)), listRoomWxid(std::move(rooms))
{
}

QString CAddInviteRoomList::ApiPath() const
{
    return QStringLiteral("/group-stat/setInviteStat");
}

QNetworkReply* CAddInviteRoomList::DoRequest(QNetworkAccessManager* manager)
{
    QJsonObject body;
    body.insert(QStringLiteral("wxid"), strWxid);
    // An empty room list goes out as an empty array.
    body.insert(QStringLiteral("group_wxids"), QJsonArray::fromStringList(listRoomWxid));
    return Post(manager, CTaskHelper::CompactText(body), ServerConstants::kRequestWrite);
}

QString CAddInviteRoomList::FailureText() const
{
    return QStringLiteral("增加邀请统计的群列表 %1，应答的json数据为空或格式不正确或网络不通 %2");
}
