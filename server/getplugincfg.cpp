#include "getplugincfg.h"

#include "taskhelper.h"

CGetPluginCfg::CGetPluginCfg(QObject* parent) : IHttpTask(parent)
{
}

QString CGetPluginCfg::ApiPath() const
{
    return QStringLiteral("/config/get");
}

QNetworkReply* CGetPluginCfg::DoRequest(QNetworkAccessManager* manager)
{
    SetQueryItem(QStringLiteral("config_name"), GetKboConfigName());
    return Get(manager, ServerConstants::kRequestRead);
}

void CGetPluginCfg::OnReply(QNetworkReply* reply)
{
    const CTaskHelper::Envelope env =
        CTaskHelper::ReadReply(*this, reply, QStringLiteral("群统计：获取功能模块的配置 %1，应答的json数据为空或格式不正确或网络不通 %2"));
    if (callback)
        callback(env.code, env.message, env.reply);
}
