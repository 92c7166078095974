/*
 * Declares the member-count report. Only wxid and the group ids are stored; the counts are read
 * when the body is built, and Sending is overridden to log each outgoing body.
 */
#pragma once

#include "reporttask.h"
#include "statistictask.h"

#include <QStringList>
#include <QJsonObject>
#include <QString>

// Reports the current member count of groups.
class CSetActiveMemberCount : public CStatisticTask<ReplyCallback, CReportTask>
{
    Q_OBJECT

public:
    CSetActiveMemberCount(QString wxid, QStringList rooms);

    QString ApiPath() const override;
    QString Body() const override;
    QString FailureText() const override;

    QString strWxid;
    QStringList listRoomWxid;

protected:
    void Sending(const QString& body) override;
};
