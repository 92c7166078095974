#pragma once

#include <QAbstractTableModel>

// What the activity table models share: which columns sort, and the row-count signal the
// pages use for their empty states and counters.
class CActiveTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    virtual bool IsSortable(int column) const = 0;

signals:
    void sgnRowCountChanged(int iCurRowCount);

protected:
    void AnnounceRowCount() { emit sgnRowCountChanged(rowCount()); }
};
