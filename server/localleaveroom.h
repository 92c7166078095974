#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// One member who left a group, as the history upload sends it.
class CLocalLeaveRoom
{
public:
    QString strRoomWxid; // not written
    QString strMemberWxid;
    QDateTime dtTime;
    qint64 iRowId = 0; // the row in the history file, so exactly the sent rows are deleted; not written

    QJsonObject toJson() const;
};
Q_DECLARE_METATYPE(CLocalLeaveRoom)
Q_DECLARE_METATYPE(QList<CLocalLeaveRoom>)
