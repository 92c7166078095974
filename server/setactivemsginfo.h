/*
 * Declares the daily talk report, a CReportTask answered with a CodeCallback rather than a reply
 * callback. It holds the account, the day and that day's member message records as public fields.
 */
#pragma once

#include "reporttask.h"
#include "statistictask.h"
#include "localmembermsginfo.h"

#include <QDate>
#include <QList>
#include <QJsonObject>
#include <QString>

// Reports the members' message counts of one day.
class CSetActiveMsgInfo : public CStatisticTask<CodeCallback, CReportTask>
{
    Q_OBJECT

public:
    CSetActiveMsgInfo(QString wxid, QDate date, QList<CLocalMemberMsgInfo> datas);

    QString ApiPath() const override;
    QString Body() const override;
    QString FailureText() const override;

    QString strWxid;
    QDate dateMsg;
    QList<CLocalMemberMsgInfo> listDatas;
};
