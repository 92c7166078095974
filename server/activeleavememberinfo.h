#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// One member who left a group.
class CActiveLeaveMemberInfo
{
public:
    QString strRoomWxid;
    QString strRoomName;
    QString strMemberWxid;
    QString strMemberName;     // as the server stored it when the member left
    QString strMemberRoomName; // the member's name in the group, from the host
    QDateTime dtLeave;

    void Reset();
    void FromJson(const QJsonObject& json, const QString& roomWxid);
    static CActiveLeaveMemberInfo fromJson(const QJsonObject& json, const QString& roomWxid);
    static QList<CActiveLeaveMemberInfo> ListFromAnswer(const QString& roomWxid, const QJsonArray& data);
};
Q_DECLARE_METATYPE(CActiveLeaveMemberInfo)
Q_DECLARE_METATYPE(QList<CActiveLeaveMemberInfo>)
