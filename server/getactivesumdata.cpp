/*
 * Fetches each group's summary figures over a range. It sends the wxid when set, the range items
 * from CTaskHelper::AddRangeItems and an optional order. LogReply logs the reply together with the
 * two dates.
 */
#include "getactivesumdata.h"

#include "taskhelper.h"

#include <zuduvivo.h>

CGetActiveSumData::CGetActiveSumData(QString wxid, int rangeType, QDate start, QDate end, QString order)
    : CStatisticTask(nullptr),
      strWxid(std::move(wxid)),
      iRangeType(rangeType),
      dateStart(start),
      dateEnd(end),
      strOrder(std::move(order))
{
}

QString CGetActiveSumData::ApiPath() const
{
    return QStringLiteral("/group-stat/list");
}

QNetworkReply* CGetActiveSumData::DoRequest(QNetworkAccessManager* manager)
{
    if (!strWxid.isEmpty())
        SetQueryItem(QStringLiteral("wxid"), strWxid);
    // No group_wxid is sent; the query carries only the user and the range.
    CTaskHelper::AddRangeItems(*this, iRangeType, dateStart, dateEnd);
    // An empty order leaves the key out.
    if (!strOrder.isEmpty())
        SetQueryItem(QStringLiteral("order"), strOrder);
    return Get(manager, ServerConstants::kRequestRead);
}

QString CGetActiveSumData::FailureText() const
{
    return QStringLiteral("获取群统计的群汇总数据 %1，应答的json数据为空或格式不正确或网络不通 %2");
}

void CGetActiveSumData::LogReply(const QString& text)
{
    ZUdUvivo::LogInfo(QStringLiteral("获取邀请统计的汇总数据 %1-->%2 path:%3 data:%4")
                          .arg(CTaskHelper::DateText(dateStart), CTaskHelper::DateText(dateEnd), ApiPath(), text));
}
