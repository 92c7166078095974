#pragma once

#include "dbtable.h"
#include "server/localenterroom.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

// Joins observed by earlier versions ("JoinRoomInfo"); read and deleted only.
class CDBJoinRoom : public CDBTable
{
public:
    using CDBTable::CDBTable;

    QString TableName() const override { return QStringLiteral("JoinRoomInfo"); }
    void CreateTable() override;
    void UpgradeTable() override;

    // Group ids in order; rows without one take no part.
    QStringList GetRoomList() const;
    QMap<QString, QDateTime> GetRoomFirstTimes() const;
    // Joins (or leaves) per day of the group.
    QMap<QString, int> GetDailyCounts(const QString& roomWxid) const;
    QList<CLocalEnterRoom> GetMembers(const QString& roomWxid) const;
    // True when the statement ran (also when it matched nothing).
    bool DeleteRoom(const QString& roomWxid) const;
    // The group's rows after row id afterRowId in file order, at most limit, with their ids.
    QList<CLocalEnterRoom> GetRowsAfter(const QString& roomWxid, qint64 afterRowId, int limit) const;
    // Deletes exactly these rows of the group (row ids first..last, or the listed ones).
    bool DeleteRows(const QString& roomWxid, qint64 firstRowId, qint64 lastRowId) const;
    bool DeleteRows(const QString& roomWxid, const QList<qint64>& rowIds) const;
};
