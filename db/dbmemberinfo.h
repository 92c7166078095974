#pragma once

#include "dbtable.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

// First and last times per group member ("MemberInfo").
class CDBMemberInfo : public CDBTable
{
public:
    using CDBTable::CDBTable;

    QString TableName() const override { return QStringLiteral("MemberInfo"); }
    void CreateTable() override;
    void UpgradeTable() override;

    QStringList GetRoomList() const;
    QMap<QString, QDateTime> GetRoomFirstTimes() const;
    // Null for no row and for the "never" value.
    QDateTime GetFirstJoinTime(const QString& roomWxid, const QString& memberWxid) const;
    QDateTime GetFirstMsgTime(const QString& roomWxid, const QString& memberWxid) const;
    QDateTime GetLastMsgTime(const QString& roomWxid, const QString& memberWxid) const;
    bool DeleteMember(const QString& roomWxid, const QString& memberWxid) const;
};
