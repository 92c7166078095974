#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One member who joined a group, as the service reports it.
class QVnRoomMemInfo
{
public:
    QVnRoomMemInfo() = default;
    QVnRoomMemInfo(const QString& wxid, const QString& name, const QString& inviterWxid)
        : wxid(wxid), name(name), inviterWxid(inviterWxid)
    {
    }

    QString wxid;
    QString name;        // the member's name as shown in the group
    QString inviterWxid; // empty when the member joined without an invitation
};

Q_DECLARE_METATYPE(QVnRoomMemInfo)
Q_DECLARE_METATYPE(QList<QVnRoomMemInfo>)
