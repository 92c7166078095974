/*
 * Set the records and the callback before the manager runs the task. DoRequest serialises the
 * records at send time, and OnReply calls the callback once with the code and message.
 */
#pragma once

#include "httptask.h"

#include <QJsonArray>

#include <functional>

// The host's usage report: posts an array of counter records to "/stat/report".
class CHttpTaskStatPluginCfg : public IHttpTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message)>;

    explicit CHttpTaskStatPluginCfg(QObject* parent = nullptr);

    QString ApiPath() const override;
    QNetworkReply* DoRequest(QNetworkAccessManager* manager) override;
    void OnReply(QNetworkReply* reply) override;

    void SetStatData(const QJsonArray& data) { m_data = data; }
    QJsonArray StatData() const { return m_data; }
    void SetCallback(Callback callback) { m_callback = std::move(callback); }

private:
    QJsonArray m_data;
    // May be empty; OnReply then reports the result to no one.
    Callback m_callback;
};
