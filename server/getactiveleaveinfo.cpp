/*
 * Fetches the members who left one group over a range. It sends the wxid when set, the group id,
 * and the range items from CTaskHelper::AddRangeItems.
 */
#include "getactiveleaveinfo.h"

#include "taskhelper.h"

CGetActiveLeaveInfo::CGetActiveLeaveInfo(QString wxid, QString room, int rangeType, QDate start, QDate end)
    : CStatisticTask(nullptr),
      strWxid(std::move(wxid)),
      strRoomWxid(std::move(room)),
      iRangeType(rangeType),
      dateStart(start),
      dateEnd(end)
{
}

QString CGetActiveLeaveInfo::ApiPath() const
{
    return QStringLiteral("/group-stat/outList");
}

QNetworkReply* CGetActiveLeaveInfo::DoRequest(QNetworkAccessManager* manager)
{
    if (!strWxid.isEmpty())
        SetQueryItem(QStringLiteral("wxid"), strWxid);
    // Unlike wxid, group_wxid is sent even when empty.
    SetQueryItem(QStringLiteral("group_wxid"), strRoomWxid);
    // The range is handled the same way as in the join and member queries.
    CTaskHelper::AddRangeItems(*this, iRangeType, dateStart, dateEnd);
    return Get(manager, ServerConstants::kRequestRead);
}

QString CGetActiveLeaveInfo::FailureText() const
{
    return QStringLiteral("获取群统计的退群信息 %1，应答的json数据为空或格式不正确或网络不通 %2");
}
