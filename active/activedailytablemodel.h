#pragma once

#include "activetablemodel.h"
#include "server/activedailysum.h"

#include <QList>

// One row per group and day, one page of the server's answer. Sorted by day the first two
// columns read date, group; sorted by group they read group, date.
class CActiveDailyTableModel : public CActiveTableModel
{
    Q_OBJECT

public:
    explicit CActiveDailyTableModel(int sortMode, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool IsSortable(int column) const override;

    int SortMode() const { return m_sortMode; }
    void SetSortMode(int sortMode);
    // The column that holds the group name in the current mode (the search key).
    int RoomColumn() const;

    void SetRows(const QList<CActiveDailySum>& rows);
    void RemoveRoom(const QString& roomWxid);
    void Clear();
    QList<CActiveDailySum> Rows() const { return m_rows; }

private:
    int m_sortMode;
    QList<CActiveDailySum> m_rows;
};
