/*
 * Declares the member-leave report, a CReportTask answered through a ReplyCallback. Its four
 * public string fields are what Body serialises, so changing them before Issue changes the
 * request.
 */
#pragma once

#include "reporttask.h"
#include "statistictask.h"

#include <QJsonObject>
#include <QString>

// Reports one member who left a group.
class CSetActiveLeaveRoom : public CStatisticTask<ReplyCallback, CReportTask>
{
    Q_OBJECT

public:
    CSetActiveLeaveRoom(QString wxid, QString room, QString member, QString memberName);

    QString ApiPath() const override;
    QString Body() const override;
    QString FailureText() const override;

    QString strWxid;
    QString strRoomWxid;
    QString strMemberWxid;
    QString strMemberName;
};
