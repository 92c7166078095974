/*
 * Stores the plugin settings. It overrides DoRequest directly, with no Body step: jsonCfg is
 * wrapped as config_value under the name from GetKboConfigName and posted as a write request.
 */
#include "setplugincfg.h"

#include "taskhelper.h"

CSetPluginCfg::CSetPluginCfg(QJsonObject cfg)
    : CStatisticTask(nullptr), jsonCfg(std::move(cfg))
{
}

QString CSetPluginCfg::ApiPath() const
{
    return QStringLiteral("/config/set");
}

QNetworkReply* CSetPluginCfg::DoRequest(QNetworkAccessManager* manager)
{
    QJsonObject body;
    body.insert(QStringLiteral("config_name"), GetKboConfigName());
    body.insert(QStringLiteral("config_value"), jsonCfg);
    return Post(manager, CTaskHelper::CompactText(body), ServerConstants::kRequestWrite);
}

QString CSetPluginCfg::FailureText() const
{
    return QStringLiteral("群统计：设置功能模块的配置 %1，应答的json数据为空或格式不正确或网络不通 %2");
}
