/*
 * Posts one group's daily history to the shared sync path as a single batch, with source type
 * group and data type group_daily. The records go in order as one JSON array. The base task reads
 * the reply using this failure text.
 */
#include "uploadactiveroomdailydata.h"

#include "taskhelper.h"

#include <QJsonArray>

CUploadActiveRoomDailyData::CUploadActiveRoomDailyData(QString wxid, QString room, QList<CLocalRoomDaily> datas)
    : CStatisticTask(nullptr), strWxid(std::move(wxid)), strRoomWxid(std::move(room)), listDatas(std::move(datas))
{
}

QString CUploadActiveRoomDailyData::ApiPath() const
{
    return QStringLiteral("/sync-data/addTask");
}

QNetworkReply* CUploadActiveRoomDailyData::DoRequest(QNetworkAccessManager* manager)
{
    // Only group_daily and the texts set this apart from the other history uploads.
    return CTaskHelper::PostHistoryBatch(*this, manager, strWxid, strRoomWxid, QStringLiteral("group"),
                                         QStringLiteral("group_daily"), CTaskHelper::ToJsonArray(listDatas),
                                         QStringLiteral("同步上传活跃统计的群汇总数据 %1-->%2 path:%3 data:%4"));
}

QString CUploadActiveRoomDailyData::FailureText() const
{
    return QStringLiteral("同步群统计的群日汇总数据 %1，应答的json数据为空或格式不正确或网络不通 %2");
}
