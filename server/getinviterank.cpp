/*
 * Builds the GET request for the invitation rank. Its settings come from the constructor, plus an
 * optional date range that must be set before DoRequest runs. The request is made with no parent
 * object.
 */
#include "getinviterank.h"

#include "taskhelper.h"

CGetInviteRank::CGetInviteRank(QString wxid, QString room, QString order)
    : CStatisticTask(nullptr), strWxid(std::move(wxid)), strRoomWxid(std::move(room)), strOrder(std::move(order))
{
}

void CGetInviteRank::SetDateRange(const QDate& start, const QDate& end)
{
    dtStart = start;
    dtEnd = end;
}

QString CGetInviteRank::ApiPath() const
{
    return QStringLiteral("/group-stat/inviteRank");
}

QNetworkReply* CGetInviteRank::DoRequest(QNetworkAccessManager* manager)
{
    // Each filter is sent only when it is non-empty. With no group, the request names none.
    if (!strWxid.isEmpty())
        SetQueryItem(QStringLiteral("wxid"), strWxid);
    if (!strRoomWxid.isEmpty())
        SetQueryItem(QStringLiteral("group_wxid"), strRoomWxid);
    if (!strOrder.isEmpty())
        SetQueryItem(QStringLiteral("order"), strOrder);
    // A half-set range sends neither date, so both ends go together or not at all.
    if (dtStart.isValid() && dtEnd.isValid()) {
        SetQueryItem(QStringLiteral("start_date"), dtStart.toString(QStringLiteral("yyyy-MM-dd")));
        SetQueryItem(QStringLiteral("end_date"), dtEnd.toString(QStringLiteral("yyyy-MM-dd")));
    }
    return Get(manager, ServerConstants::kRequestRead);
}

QString CGetInviteRank::FailureText() const
{
    return QStringLiteral("获取邀请统计的邀请排行 %1，应答的json数据为空或格式不正确或网络不通 %2");
}
