#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// One member who joined a group, as the history upload sends it.
class CLocalEnterRoom
{
public:
    QString strRoomWxid; // the batch's group; not written
    QString strInviterWxid;
    QString strMemberWxid;
    QDateTime dtTime;
    qint64 iRowId = 0; // the row in the history file, so exactly the sent rows are deleted; not written

    QJsonObject toJson() const;
};
Q_DECLARE_METATYPE(CLocalEnterRoom)
Q_DECLARE_METATYPE(QList<CLocalEnterRoom>)
