/*
 * Posts one group's invitation history to the shared sync path, with source type invite and data
 * type invite_stat_list. The records go in order as one JSON array. The base task reads the reply
 * using this failure text.
 */
#include "uploadinvitedetaildata.h"

#include "taskhelper.h"

#include <QJsonArray>

CUploadInviteDetailData::CUploadInviteDetailData(QString wxid, QString room, QList<CLocalInviteDetail> datas)
    : CStatisticTask(nullptr), strWxid(std::move(wxid)), strRoomWxid(std::move(room)), listDatas(std::move(datas))
{
}

QString CUploadInviteDetailData::ApiPath() const
{
    return QStringLiteral("/sync-data/addTask");
}

QNetworkReply* CUploadInviteDetailData::DoRequest(QNetworkAccessManager* manager)
{
    // The source type invite separates this upload from the activity ones, which send group.
    return CTaskHelper::PostHistoryBatch(*this, manager, strWxid, strRoomWxid, QStringLiteral("invite"),
                                         QStringLiteral("invite_stat_list"), CTaskHelper::ToJsonArray(listDatas),
                                         QStringLiteral("同步上传邀请统计的详情数据 %1-->%2 path:%3 data:%4"));
}

QString CUploadInviteDetailData::FailureText() const
{
    return QStringLiteral("群统计：同步邀请统计的邀请历史信息 %1，应答的json数据为空或格式不正确或网络不通 %2");
}
