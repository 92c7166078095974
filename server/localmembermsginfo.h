/*
 * A value type for one member's live daily message report. It is registered as a metatype so lists
 * of it pass through queued signals to the upload.
 */
#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// One member's messages on one day, reported live.
class CLocalMemberMsgInfo
{
public:
    QDate date;
    QString strRoomWxid;
    QString strMemberWxid;
    int iMsgCount = 0;
    QDateTime dtFirstMsg;
    QDateTime dtLastMsg;

    QJsonObject toJson() const;
};
Q_DECLARE_METATYPE(CLocalMemberMsgInfo)
Q_DECLARE_METATYPE(QList<CLocalMemberMsgInfo>)
