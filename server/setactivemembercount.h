#pragma once

#include "reporttask.h"
#include <QStringList>
#include <QJsonObject>
#include <QString>

#include <functional>

// Reports the current member count of groups.
class CSetActiveMemberCount : public CReportTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, QJsonObject reply)>;

    CSetActiveMemberCount(QString wxid, QStringList rooms);

    QString ApiPath() const override;
    QString Body() const override;
    QString FailureText() const override;

    QString strWxid;
    QStringList listRoomWxid;
    Callback callback;

protected:
    void Answer(const CTaskHelper::Envelope& env) override;
    void Sending(const QString& body) override;
};
