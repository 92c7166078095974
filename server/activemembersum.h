#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// One member's activity in one group over a date range.
class CActiveMemberSum
{
public:
    QString strRoomWxid;
    QString strRoomName;
    QString strMemberWxid;
    QString strMemberName; // the member's name in the group
    int iMsgCount = 0;
    int iActiveDays = 0;
    QDateTime dtLastMsg;
    QDateTime dtJoin;

    void Reset();
    // A row that carries only the ids: a member without figures.
    void InitEmpty(const QString& roomWxid, const QString& memberWxid);
    void FromJson(const QJsonObject& json, const QString& roomWxid);
    static CActiveMemberSum fromJson(const QJsonObject& json, const QString& roomWxid);
    // The rows of a member answer: the group's current members, once each, in the host's
    // order for those without figures (an empty row each).
    static QList<CActiveMemberSum> ListFromAnswer(const QString& roomWxid, const QJsonArray& data);
};
Q_DECLARE_METATYPE(CActiveMemberSum)
Q_DECLARE_METATYPE(QList<CActiveMemberSum>)
