/*
 * Fetches one page of per-group daily rows with a GET. The query holds the user, an optional date
 * range, the sort order, an optional group-name filter and the paging. The raw reply text is
 * logged together with the range.
 */
#include "getactivedailydata.h"

#include "taskhelper.h"

#include <zuduvivo.h>

CGetActiveDailyData::CGetActiveDailyData(QString wxid, QDate start, QDate end, int sortMode,
                                         QString groupName, int page, int pageSize)
    : CStatisticTask(nullptr),
      strWxid(std::move(wxid)),
      dateStart(start),
      dateEnd(end),
      iSortMode(sortMode),
      strGroupName(std::move(groupName)),
      iPage(page),
      iPageSize(pageSize)
{
}

QString CGetActiveDailyData::ApiPath() const
{
    return QStringLiteral("/group-stat/daily");
}

QNetworkReply* CGetActiveDailyData::DoRequest(QNetworkAccessManager* manager)
{
    if (!strWxid.isEmpty())
        SetQueryItem(QStringLiteral("wxid"), strWxid);
    // The range is sent only when both dates are valid and start is not after end; otherwise
    // neither date goes out.
    if (dateStart.isValid() && dateEnd.isValid() && dateStart <= dateEnd) {
        SetQueryItem(QStringLiteral("start_date"), CTaskHelper::DateText(dateStart));
        SetQueryItem(QStringLiteral("end_date"), CTaskHelper::DateText(dateEnd));
    }
    // kDailyByName sorts by group name, descending; every other mode sorts by day, ascending.
    SetQueryItem(QStringLiteral("order"),
                 iSortMode == ServerConstants::kDailyByName ? QStringLiteral("group_name-desc") : QStringLiteral("stat_date-asc"));
    if (!strGroupName.isEmpty())
        SetQueryItem(QStringLiteral("group_name"), strGroupName);
    // Paging is always sent: page 2 with size 20 gives page=2 and pagesize=20.
    SetQueryItem(QStringLiteral("page"), QString::number(iPage));
    SetQueryItem(QStringLiteral("pagesize"), QString::number(iPageSize));
    return Get(manager, ServerConstants::kRequestRead);
}

QString CGetActiveDailyData::FailureText() const
{
    return QStringLiteral("获取群统计的分日数据 %1，应答的json数据为空或格式不正确或网络不通 %2");
}

void CGetActiveDailyData::LogReply(const QString& text)
{
    ZUdUvivo::LogInfo(QStringLiteral("获取分日数据%1-->%2 path:%3 data:%4")
                          .arg(CTaskHelper::DateText(dateStart), CTaskHelper::DateText(dateEnd), ApiPath(), text));
}
