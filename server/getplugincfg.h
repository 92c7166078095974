#pragma once

#include <QJsonObject>
#include <QString>
#include <httptask.h>

#include <functional>

// Reads the plugin's settings stored on the server.
class CGetPluginCfg : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, QJsonObject reply)>;

    explicit CGetPluginCfg(QObject* parent = nullptr);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    Callback callback;
};
