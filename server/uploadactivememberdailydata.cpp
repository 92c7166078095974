/*
 * Posts one member's daily history in one group, with source type group and data type
 * member_daily. Unlike the list uploads, it sends the whole list object's JSON as the single
 * element of data. The base task reads the reply using this failure text.
 */
#include "uploadactivememberdailydata.h"

#include "taskhelper.h"

#include <QJsonArray>

CUploadActiveMemberDailyData::CUploadActiveMemberDailyData(QString wxid, QString room, CLocalMemberDailyList datas)
    : CStatisticTask(nullptr),
      strWxid(std::move(wxid)),
      strRoomWxid(std::move(room)),
      memberDatas(std::move(datas))
{
}

QString CUploadActiveMemberDailyData::ApiPath() const
{
    return QStringLiteral("/sync-data/addTask");
}

QNetworkReply* CUploadActiveMemberDailyData::DoRequest(QNetworkAccessManager* manager)
{
    // The data array always has exactly one element, built from memberDatas.toJson().
    return CTaskHelper::PostHistoryBatch(*this, manager, strWxid, strRoomWxid, QStringLiteral("group"),
                                         QStringLiteral("member_daily"), QJsonArray{memberDatas.toJson()},
                                         QStringLiteral("同步上传活跃统计的成员数据 %1-->%2 path:%3 data:%4"));
}

QString CUploadActiveMemberDailyData::FailureText() const
{
    return QStringLiteral("同步群统计的群日汇总数据 %1，应答的json数据为空或格式不正确或网络不通 %2");
}
