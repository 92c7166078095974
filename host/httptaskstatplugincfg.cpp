/*
 * Posts the stored counter records as compact JSON, with request kind 2, and hands the server's
 * errcode and message to the callback.
 */
#include "httptaskstatplugincfg.h"

#include <QJsonDocument>
#include <QJsonValue>

CHttpTaskStatPluginCfg::CHttpTaskStatPluginCfg(QObject* parent) : IHttpTask(parent)
{
}

QString CHttpTaskStatPluginCfg::ApiPath() const
{
    return QStringLiteral("/stat/report");
}

QNetworkReply* CHttpTaskStatPluginCfg::DoRequest(QNetworkAccessManager* manager)
{
    const QByteArray body = QJsonDocument(m_data).toJson(QJsonDocument::Compact);
    return Post(manager, QString::fromUtf8(body), 2);
}

void CHttpTaskStatPluginCfg::OnReply(QNetworkReply* reply)
{
    QString error;
    const QJsonObject object = ParseReplyWithData(reply, error);
    int code = -1;
    QString message;
    // An empty object covers a failed parse as well as a reply of {}; in both cases code stays -1.
    if (object.isEmpty()) {
        message = QStringLiteral("上报统计数据 %1，应答的json数据为空或格式不正确或网络不通 %2").arg(ApiPath(), error);
    } else {
        const QJsonValue value = object.value(QStringLiteral("errcode"));
        if (value.isString()) {
            bool ok = false;
            // A string errcode such as " 0 " reads as 0, and non-numeric text gives -1. A missing
            // field or a non-integer number gives 0.
            code = value.toString().trimmed().toInt(&ok);
            if (!ok)
                code = -1;
        } else {
            code = value.toInt(0);
        }
        message = object.value(QStringLiteral("message")).toString();
    }
    if (m_callback)
        m_callback(code, message);
}
