/*
 * Posts one group's join history to the shared sync path as a single history batch, with source
 * type group and data type invite_list. The records go, in the order given, as one JSON array. The
 * base task reads the reply using this file's failure text.
 */
#include "uploadactiveenterdata.h"

#include "taskhelper.h"

#include <QJsonArray>

CUploadActiveEnterData::CUploadActiveEnterData(QString wxid, QString room, QList<CLocalEnterRoom> datas)
    : CStatisticTask(nullptr), strWxid(std::move(wxid)), strRoomWxid(std::move(room)), listDatas(std::move(datas))
{
}

QString CUploadActiveEnterData::ApiPath() const
{
    return QStringLiteral("/sync-data/addTask");
}

QNetworkReply* CUploadActiveEnterData::DoRequest(QNetworkAccessManager* manager)
{
    // Only the data type, the record array and the log text set this upload apart from the other
    // history uploads.
    return CTaskHelper::PostHistoryBatch(*this, manager, strWxid, strRoomWxid, QStringLiteral("group"),
                                         QStringLiteral("invite_list"), CTaskHelper::ToJsonArray(listDatas),
                                         QStringLiteral("同步上传活跃统计的进群数据 %1-->%2 path:%3 data:%4"));
}

QString CUploadActiveEnterData::FailureText() const
{
    return QStringLiteral("同步群统计的群成员进群历史信息 %1，应答的json数据为空或格式不正确或网络不通 %2");
}
