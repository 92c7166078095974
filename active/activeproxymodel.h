#pragma once

#include <QSortFilterProxyModel>

// What the activity proxies share: case-insensitive filtering by a regular expression on one
// key column, and sorting that touches only the columns the table model marks sortable,
// comparing a value role rather than the display text.
class CActiveProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit CActiveProxyModel(QObject* parent = nullptr);

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The search text, as a case-insensitive regular expression.
    void SetFilterText(const QString& text);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    // The role whose value orders a column; 0 when the column does not sort.
    virtual int SortValueRole(int column) const = 0;
};
