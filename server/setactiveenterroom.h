#pragma once

#include "reporttask.h"
#include <QJsonObject>
#include <QString>

#include <functional>

// Reports one member who joined a group, for activity statistics.
class CSetActiveEnterRoom : public CReportTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message, QJsonObject reply)>;

    CSetActiveEnterRoom(QString wxid, QString room, QString inviter, QString member);

    QString ApiPath() const override;
    QString Body() const override;
    QString FailureText() const override;

    QString strWxid;
    QString strRoomWxid;
    QString strInviterWxid;
    QString strMemberWxid;
    Callback callback;

protected:
    void Answer(const CTaskHelper::Envelope& env) override;
};
