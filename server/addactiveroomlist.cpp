/*
 * Adds a user's groups to activity statistics by sending a compact JSON POST of the wxid and a
 * group_wxids array.
 */
#include "addactiveroomlist.h"

#include "taskhelper.h"

#include <QJsonArray>

CAddActiveRoomList::CAddActiveRoomList(QString wxid, QStringList rooms)
    : CStatisticTask(nullptr), strWxid(std::move(wxid)), listRoomWxid(std::move(rooms))
{
}

QString CAddActiveRoomList::ApiPath() const
{
    return QStringLiteral("/group-stat/setGroupStat");
}

QNetworkReply* CAddActiveRoomList::DoRequest(QNetworkAccessManager* manager)
{
    QJsonObject body;
    // All rooms go in one body; an empty list is sent as an empty array.
    body.insert(QStringLiteral("wxid"), strWxid);
    body.insert(QStringLiteral("group_wxids"), QJsonArray::fromStringList(listRoomWxid));
    return Post(manager, CTaskHelper::CompactText(body), ServerConstants::kRequestWrite);
}

QString CAddActiveRoomList::FailureText() const
{
    return QStringLiteral("增加群统计的群列表 %1，应答的json数据为空或格式不正确或网络不通 %2");
}
