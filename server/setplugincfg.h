#pragma once

#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// Stores the plugin's settings on the server.
class CSetPluginCfg : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message)>;

    explicit CSetPluginCfg(QJsonObject cfg);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    QJsonObject jsonCfg;
    Callback callback;
};
