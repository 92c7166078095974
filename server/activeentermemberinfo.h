#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// One member who joined a group: when, and who invited them (empty when nobody did).
class CActiveEnterMemberInfo
{
public:
    QString strRoomWxid;
    QString strMemberWxid;
    QString strInviterWxid;
    QDateTime dtJoin;

    void FromJson(const QJsonObject& json, const QString& roomWxid);
    // The rows of a join-list answer, one per member, its latest join kept.
    static QList<CActiveEnterMemberInfo> ListFromAnswer(const QString& roomWxid, const QJsonArray& data);
};
Q_DECLARE_METATYPE(CActiveEnterMemberInfo)
Q_DECLARE_METATYPE(QList<CActiveEnterMemberInfo>)
