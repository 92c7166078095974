/*
 * Posts one group's leave history to the shared sync path as a single batch, with source type
 * group and data type out_list. The records go in order as one JSON array. The base task reads the
 * reply using this file's failure text.
 */
#include "uploadactiveleavedata.h"

#include "taskhelper.h"

#include <QJsonArray>

CUploadActiveLeaveData::CUploadActiveLeaveData(QString wxid, QString room, QList<CLocalLeaveRoom> datas)
    : CStatisticTask(nullptr), strWxid(std::move(wxid)), strRoomWxid(std::move(room)), listDatas(std::move(datas))
{
}

QString CUploadActiveLeaveData::ApiPath() const
{
    return QStringLiteral("/sync-data/addTask");
}

QNetworkReply* CUploadActiveLeaveData::DoRequest(QNetworkAccessManager* manager)
{
    // The same batch layout as the other uploads; only out_list and the texts differ.
    return CTaskHelper::PostHistoryBatch(*this, manager, strWxid, strRoomWxid, QStringLiteral("group"),
                                         QStringLiteral("out_list"), CTaskHelper::ToJsonArray(listDatas),
                                         QStringLiteral("同步上传活跃统计的退群数据 %1-->%2 path:%3 data:%4"));
}

QString CUploadActiveLeaveData::FailureText() const
{
    return QStringLiteral("同步群统计的退群历史信息 %1，应答的json数据为空或格式不正确或网络不通 %2");
}
