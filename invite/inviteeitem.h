#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// One invitee of one inviter in one group.
class CInviteeItem
{
public:
    QString strRoomWxid;
    QString strInviterWxid;
    QString strInviteeWxid;
    QDateTime dtTime; // when the invitee joined

    void Reset();
    // Takes "member_wxid" and "in_time"; the group and the inviter are stamped by the reader.
    void FromJson(const QJsonObject& json);
    static CInviteeItem fromJson(const QJsonObject& json);
    // The invitee items of a rank answer, each stamped with its line's group and inviter,
    // the latest first.
    static QList<CInviteeItem> ListFromAnswer(const QJsonArray& data);
    QJsonObject ToJson() const;
};
Q_DECLARE_METATYPE(CInviteeItem)
Q_DECLARE_METATYPE(QList<CInviteeItem>)
