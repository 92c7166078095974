#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

// One invitation as the host reported it: who brought whom into which group.
class CInviteEnterInfo
{
public:
    QString room_wxid;
    QString inviter_wxid;
    QString inviter_name;
    QString invitee_wxid;
    QString invitee_name;
    QDateTime invite_time;
    int delay_second = 2;
    // The report kept in the outbox when the invitation was captured; 0 when it could not be.
    qint64 outbox_id = 0;
};
Q_DECLARE_METATYPE(CInviteEnterInfo)
