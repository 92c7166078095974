/*
 * Posts one group's per-inviter totals to the shared sync path, with source type invite and data
 * type invite_stat. The records go in order as one JSON array. The base task reads the reply using
 * this failure text.
 */
#include "uploadinvitesumdata.h"

#include "taskhelper.h"

#include <QJsonArray>

CUploadInviteSumData::CUploadInviteSumData(QString wxid, QString room, QList<CLocalInviteSum> datas)
    : CStatisticTask(nullptr), strWxid(std::move(wxid)), strRoomWxid(std::move(room)), listDatas(std::move(datas))
{
}

QString CUploadInviteSumData::ApiPath() const
{
    return QStringLiteral("/sync-data/addTask");
}

QNetworkReply* CUploadInviteSumData::DoRequest(QNetworkAccessManager* manager)
{
    // Only invite_stat and the texts set this apart from the invitation-detail upload.
    return CTaskHelper::PostHistoryBatch(*this, manager, strWxid, strRoomWxid, QStringLiteral("invite"),
                                         QStringLiteral("invite_stat"), CTaskHelper::ToJsonArray(listDatas),
                                         QStringLiteral("同步上传邀请统计的汇总数据 %1-->%2 path:%3 data:%4"));
}

QString CUploadInviteSumData::FailureText() const
{
    return QStringLiteral("群统计：同步邀请统计的群成员邀请汇总 %1，应答的json数据为空或格式不正确或网络不通 %2");
}
