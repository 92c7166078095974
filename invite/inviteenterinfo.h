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
};
Q_DECLARE_METATYPE(CInviteEnterInfo)
