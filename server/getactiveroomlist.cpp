/*
 * Fetches the list of groups under activity statistics with a read-kind GET whose only query item
 * is the wxid.
 */
#include "getactiveroomlist.h"

#include "taskhelper.h"

CGetActiveRoomList::CGetActiveRoomList(QString wxid)
    : CStatisticTask(nullptr), strWxid(std::move(wxid))
{
}

QString CGetActiveRoomList::ApiPath() const
{
    return QStringLiteral("/group-stat/groups");
}

QNetworkReply* CGetActiveRoomList::DoRequest(QNetworkAccessManager* manager)
{
    // An empty wxid sends no query item at all.
    if (!strWxid.isEmpty())
        SetQueryItem(QStringLiteral("wxid"), strWxid);
    return Get(manager, ServerConstants::kRequestRead);
}

QString CGetActiveRoomList::FailureText() const
{
    return QStringLiteral("获取群统计的群列表 %1，应答的json数据为空或格式不正确或网络不通 %2");
}
