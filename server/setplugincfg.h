/*
 * Declares the settings write. Unlike the report tasks, it builds its own request in DoRequest,
 * and the settings object to store is kept in jsonCfg.
 */
#pragma once

#include "statistictask.h"

#include <QJsonObject>
#include <QString>

// Stores the plugin's settings on the server.
class CSetPluginCfg : public CStatisticTask<CodeCallback>
{
    Q_OBJECT

public:
    explicit CSetPluginCfg(QJsonObject cfg);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    QString FailureText() const override;

    QJsonObject jsonCfg;
};
