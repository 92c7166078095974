#pragma once

#include "localmemberdaily.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// One member of one group with his days, as one history batch.
class CLocalMemberDailyList
{
public:
    QString strRoomWxid; // the batch's group; not written
    QString strMemberWxid;
    QDateTime dtFirstJoin;
    QDateTime dtFirstMsg;
    QDateTime dtLastMsg;
    QList<CLocalMemberDaily> listDailys;

    QJsonObject toJson() const;
};
Q_DECLARE_METATYPE(CLocalMemberDailyList)
