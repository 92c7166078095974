#include "getactiveroomlist.h"

#include "taskhelper.h"

CGetActiveRoomList::CGetActiveRoomList(QString wxid)
    : IHttpTask(nullptr), strWxid(std::move(wxid))
{
}

QString CGetActiveRoomList::ApiPath() const
{
    return QStringLiteral("/group-stat/groups");
}

QNetworkReply* CGetActiveRoomList::DoRequest(QNetworkAccessManager* manager)
{
    if (!strWxid.isEmpty())
        SetQueryItem(QStringLiteral("wxid"), strWxid);
    return Get(manager, ServerConstants::kRequestRead);
}

void CGetActiveRoomList::OnReply(QNetworkReply* reply)
{
    const CTaskHelper::Envelope env =
        CTaskHelper::ReadReply(*this, reply, QStringLiteral("获取群统计的群列表 %1，应答的json数据为空或格式不正确或网络不通 %2"));
    if (callback)
        callback(env.code, env.message, env.reply);
}
