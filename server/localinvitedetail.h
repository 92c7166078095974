#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// One invitation from the invitation history.
class CLocalInviteDetail
{
public:
    QString strRoomWxid; // not written
    QString strInviterWxid;
    QString strInviteeWxid;
    QDateTime dtTime;

    QJsonObject toJson() const;
};
Q_DECLARE_METATYPE(CLocalInviteDetail)
Q_DECLARE_METATYPE(QList<CLocalInviteDetail>)
