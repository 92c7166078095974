#include "uploadactivememberdailydata.h"

#include "taskhelper.h"

#include <QJsonArray>

CUploadActiveMemberDailyData::CUploadActiveMemberDailyData(QString wxid, QString room, CLocalMemberDailyList datas)
    : IHttpTask(nullptr),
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
    return CTaskHelper::PostHistoryBatch(*this, manager, strWxid, strRoomWxid, QStringLiteral("group"),
                                         QStringLiteral("member_daily"), QJsonArray{memberDatas.toJson()},
                                         QStringLiteral("同步上传活跃统计的成员数据 %1-->%2 path:%3 data:%4"));
}

void CUploadActiveMemberDailyData::OnReply(QNetworkReply* reply)
{
    const CTaskHelper::Envelope env =
        CTaskHelper::ReadReply(*this, reply, QStringLiteral("同步群统计的群日汇总数据 %1，应答的json数据为空或格式不正确或网络不通 %2"));
    if (callback)
        callback(env.code, env.message, env.reply);
}
