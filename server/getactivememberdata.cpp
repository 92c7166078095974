/*
 * Fetches per-member figures of one group over a range. The query holds the wxid when set, the
 * group id, the range items from CTaskHelper::AddRangeItems and an optional order.
 */
#include "getactivememberdata.h"

#include "taskhelper.h"

CGetActiveMemberData::CGetActiveMemberData(QString wxid, QString room, int rangeType, QDate start, QDate end,
                                           QString order)
    : CStatisticTask(nullptr),
      strWxid(std::move(wxid)),
      strRoomWxid(std::move(room)),
      iRangeType(rangeType),
      dateStart(start),
      dateEnd(end),
      strOrder(std::move(order))
{
}

QString CGetActiveMemberData::ApiPath() const
{
    return QStringLiteral("/group-stat/memberData");
}

QNetworkReply* CGetActiveMemberData::DoRequest(QNetworkAccessManager* manager)
{
    if (!strWxid.isEmpty())
        SetQueryItem(QStringLiteral("wxid"), strWxid);
    // group_wxid is always sent, even when empty.
    SetQueryItem(QStringLiteral("group_wxid"), strRoomWxid);
    CTaskHelper::AddRangeItems(*this, iRangeType, dateStart, dateEnd);
    // An empty order leaves the key out of the query.
    if (!strOrder.isEmpty())
        SetQueryItem(QStringLiteral("order"), strOrder);
    return Get(manager, ServerConstants::kRequestRead);
}

QString CGetActiveMemberData::FailureText() const
{
    return QStringLiteral("获取群统计的群汇总数据 %1，应答的json数据为空或格式不正确或网络不通 %2");
}
