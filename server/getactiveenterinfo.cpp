/*
 * Fetches the members who joined one group over a range. It sends the wxid when set, the group id,
 * and the range items built by CTaskHelper::AddRangeItems. LogReply logs the reply together with
 * the two dates.
 */
#include "getactiveenterinfo.h"

#include "taskhelper.h"

#include <zuduvivo.h>

CGetActiveEnterInfo::CGetActiveEnterInfo(QString wxid, QString room, int rangeType, QDate start, QDate end)
    : CStatisticTask(nullptr),
      strWxid(std::move(wxid)),
      strRoomWxid(std::move(room)),
      iRangeType(rangeType),
      dateStart(start),
      dateEnd(end)
{
}

QString CGetActiveEnterInfo::ApiPath() const
{
    return QStringLiteral("/group-stat/inviteList");
}

QNetworkReply* CGetActiveEnterInfo::DoRequest(QNetworkAccessManager* manager)
{
    if (!strWxid.isEmpty())
        SetQueryItem(QStringLiteral("wxid"), strWxid);
    // Unlike wxid, group_wxid is sent even when empty.
    SetQueryItem(QStringLiteral("group_wxid"), strRoomWxid);
    CTaskHelper::AddRangeItems(*this, iRangeType, dateStart, dateEnd);
    return Get(manager, ServerConstants::kRequestRead);
}

QString CGetActiveEnterInfo::FailureText() const
{
    return QStringLiteral("获取邀请统计的邀请列表 %1，应答的json数据为空或格式不正确或网络不通 %2");
}

void CGetActiveEnterInfo::LogReply(const QString& text)
{
    ZUdUvivo::LogInfo(QStringLiteral("获取群统计的入群数据 %1-->%2 path:%3 data:%4")
                          .arg(CTaskHelper::DateText(dateStart), CTaskHelper::DateText(dateEnd), ApiPath(), text));
}
