#pragma once

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// One group on one day. The server takes these counts as decimal text.
class CLocalRoomDaily
{
public:
    QString strRoomWxid; // not written
    QDate date;
    int iMemberCount = 0;
    int iJoinCount = 0;
    int iLeaveCount = 0;
    int iTalkerCount = 0;
    int iMsgCount = 0;

    QJsonObject toJson() const;
};
Q_DECLARE_METATYPE(CLocalRoomDaily)
Q_DECLARE_METATYPE(QList<CLocalRoomDaily>)
