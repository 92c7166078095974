/*
 * GET task for the plugin settings stored on the server. It names the stored configuration through
 * GetKboConfigName and uses the read request kind.
 */
#include "getplugincfg.h"

#include "taskhelper.h"

CGetPluginCfg::CGetPluginCfg(QObject* parent) : CStatisticTask(parent)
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

QString CGetPluginCfg::FailureText() const
{
    return QStringLiteral("群统计：获取功能模块的配置 %1，应答的json数据为空或格式不正确或网络不通 %2");
}
