#pragma once

#include "statistictask.h"

#include <QJsonObject>
#include <QString>

// Reads the plugin's settings stored on the server.
class CGetPluginCfg : public CStatisticTask<ReplyCallback>
{
    Q_OBJECT

public:
    explicit CGetPluginCfg(QObject* parent = nullptr);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;
};
