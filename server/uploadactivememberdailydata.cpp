#include "uploadactivememberdailydata.h"

#include "taskhelper.h"

#include <QJsonArray>
#include <zuduvivo.h>

CUploadActiveMemberDailyData::CUploadActiveMemberDailyData(QObject* parent) : IHttpTask(parent)
{
}

QString CUploadActiveMemberDailyData::ApiPath() const
{
    return QStringLiteral("/sync-data/addTask");
}

QNetworkReply* CUploadActiveMemberDailyData::DoRequest(QNetworkAccessManager* manager)
{
    SetQueryItem(QStringLiteral("wxid"), strWxid);
    SetQueryItem(QStringLiteral("type"), QStringLiteral("group_stat"));
    QJsonArray data;
    data.append(memberDatas.toJson());
    QJsonObject batch;
    batch.insert(QStringLiteral("source_type"), QStringLiteral("group"));
    batch.insert(QStringLiteral("data_type"), QStringLiteral("member_daily"));
    batch.insert(QStringLiteral("group_wxid"), strRoomWxid);
    batch.insert(QStringLiteral("data"), data);
    const QString text = CTaskHelper::CompactText(QJsonArray{batch});
    ZUdUvivo::LogInfo(QStringLiteral("同步上传活跃统计的成员数据 %1-->%2 path:%3 data:%4")
                          .arg(strRoomWxid, ZUdUvivo::Instance()->NickName(strRoomWxid, QString()), ApiPath(), text));
    return Post(manager, text, 2);
}

void CUploadActiveMemberDailyData::OnReply(QNetworkReply* reply)
{
    const CTaskHelper::Envelope env =
        CTaskHelper::ReadReply(*this, reply, QStringLiteral("同步群统计的群日汇总数据 %1，应答的json数据为空或格式不正确或网络不通 %2"));
    if (callback)
        callback(env.code, env.message, env.reply);
}
