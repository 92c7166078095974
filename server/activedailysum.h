/*
 * Declares a plain value type holding one group's figures for a single day, read from server JSON.
 * The metatype registrations let single rows and lists of rows be stored in QVariant.
 */
#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// One group's activity on one day.
class CActiveDailySum
{
public:
    QDate date;
    QString strRoomWxid;
    int iMemberNumber = 0;
    int iJoinCount = 0;
    int iLeaveCount = 0;
    int iMsgCount = 0;
    int iTalkerCount = 0;

    void Reset();
    void InitFrom(const QDate& day, const QString& roomWxid);
    void FromJson(const QJsonObject& json);
    static CActiveDailySum fromJson(const QJsonObject& json);
    static QList<CActiveDailySum> ListFromAnswer(const QJsonArray& data);
};
Q_DECLARE_METATYPE(CActiveDailySum)
Q_DECLARE_METATYPE(QList<CActiveDailySum>)
