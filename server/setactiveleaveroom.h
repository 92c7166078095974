#pragma once

#include "reporttask.h"
#include <QJsonObject>
#include <QString>

#include <functional>

// Reports one member who left a group.
class CSetActiveLeaveRoom : public CReportTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, QJsonObject reply)>;

    CSetActiveLeaveRoom(QString wxid, QString room, QString member, QString memberName);

    QString ApiPath() const override;
    QString Body() const override;
    QString FailureText() const override;

    QString strWxid;
    QString strRoomWxid;
    QString strMemberWxid;
    QString strMemberName;
    Callback callback;

protected:
    void Answer(const CTaskHelper::Envelope& env) override;
};
