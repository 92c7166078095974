#pragma once

#include "reporttask.h"
#include "localmembermsginfo.h"

#include <QDate>
#include <QList>
#include <QJsonObject>
#include <QString>

#include <functional>

// Reports the members' message counts of one day.
class CSetActiveMsgInfo : public CReportTask
{
    Q_OBJECT

public:
    using Callback = std::function<void(int code, QString message)>;

    CSetActiveMsgInfo(QString wxid, QDate date, QList<CLocalMemberMsgInfo> datas);

    QString ApiPath() const override;
    QString Body() const override;
    QString FailureText() const override;

    QString strWxid;
    QDate dateMsg;
    QList<CLocalMemberMsgInfo> listDatas;
    Callback callback;

protected:
    void Answer(const CTaskHelper::Envelope& env) override;
};
