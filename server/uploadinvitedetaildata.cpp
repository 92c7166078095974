#include "uploadinvitedetaildata.h"

#include "taskhelper.h"

#include <QJsonArray>
#include <zuduvivo.h>

CUploadInviteDetailData::CUploadInviteDetailData(QObject* parent) : IHttpTask(parent)
{
}

QString CUploadInviteDetailData::ApiPath() const
{
    return QStringLiteral("/sync-data/addTask");
}

QNetworkReply* CUploadInviteDetailData::DoRequest(QNetworkAccessManager* manager)
{
    SetQueryItem(QStringLiteral("wxid"), strWxid);
    SetQueryItem(QStringLiteral("type"), QStringLiteral("group_stat"));
    QJsonArray data;
    for (const auto& record : qAsConst(listDatas))
        data.append(record.toJson());
    QJsonObject batch;
    batch.insert(QStringLiteral("source_type"), QStringLiteral("invite"));
    batch.insert(QStringLiteral("data_type"), QStringLiteral("invite_stat_list"));
    batch.insert(QStringLiteral("group_wxid"), strRoomWxid);
    batch.insert(QStringLiteral("data"), data);
    const QString text = CTaskHelper::CompactText(QJsonArray{batch});
    ZUdUvivo::LogInfo(QStringLiteral("同步上传邀请统计的详情数据 %1-->%2 path:%3 data:%4")
                          .arg(strRoomWxid, ZUdUvivo::Instance()->NickName(strRoomWxid, QString()), ApiPath(), text));
    return Post(manager, text, 2);
}

void CUploadInviteDetailData::OnReply(QNetworkReply* reply)
{
    const CTaskHelper::Envelope env =
        CTaskHelper::ReadReply(*this, reply, QStringLiteral("群统计：同步邀请统计的邀请历史信息 %1，应答的json数据为空或格式不正确或网络不通 %2"));
    if (callback)
        callback(env.code, env.message, env.reply);
}
