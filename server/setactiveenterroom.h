/*
 * Declares the activity join report, a CReportTask answered through a ReplyCallback. The
 * constructor's four ids stay in public fields, and Issue keeps the report in the outbox before it
 * is sent.
 */
#pragma once

#include "reporttask.h"
#include "statistictask.h"

#include <QJsonObject>
#include <QString>

// Reports one member who joined a group, for activity statistics.
class CSetActiveEnterRoom : public CStatisticTask<ReplyCallback, CReportTask>
{
    Q_OBJECT

public:
    CSetActiveEnterRoom(QString wxid, QString room, QString inviter, QString member);

    QString ApiPath() const override;
    QString Body() const override;
    QString FailureText() const override;

    QString strWxid;
    QString strRoomWxid;
    QString strInviterWxid;
    QString strMemberWxid;
};
