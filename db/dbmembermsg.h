#pragma once

#include "dbtable.h"
#include <QPair>

#include <QDateTime>
#include <QMap>
#include <QStringList>

// Messages per group, member and day ("MemberMsgDailySum").
class CDBMemberMsg : public CDBTable
{
public:
    using CDBTable::CDBTable;

    QString TableName() const override { return QStringLiteral("MemberMsgDailySum"); }
    void CreateTable() override;
    void UpgradeTable() override;

    // Group ids in order; rows without one take no part.
    QStringList GetRoomList() const;
    QMap<QString, QDateTime> GetRoomFirstTimes() const;
    // (group, member) pairs in that order; rows without either id take no part.
    QList<QPair<QString, QString>> GetRoomMembers() const;
    QMap<QString, int> GetDailyMsgCounts(const QString& roomWxid) const;
    QMap<QString, int> GetMemberDailyMsgCounts(const QString& roomWxid, const QString& memberWxid) const;
    // Distinct members who spoke, per day.
    QMap<QString, int> GetDailyTalkerCounts(const QString& roomWxid) const;
    bool DeleteMember(const QString& roomWxid, const QString& memberWxid) const;
};
