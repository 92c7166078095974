/*
 * Base proxy for the activity tables. The filter text is escaped, so it matches as plain
 * case-insensitive text. Sort requests on columns that the source CActiveTableModel marks
 * unsortable are dropped. Rows compare by the value role that a subclass names for each column.
 */
#include "activeproxymodel.h"

#include "activetablemodel.h"

#include <QDateTime>
#include <QRegularExpression>

CActiveProxyModel::CActiveProxyModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

void CActiveProxyModel::sort(int column, Qt::SortOrder order)
{
    const auto* table = qobject_cast<const CActiveTableModel*>(sourceModel());
    // An unsortable column leaves the current order untouched. Column -1 and a source that is not
    // a CActiveTableModel still go to the base sort.
    if (column >= 0 && table && !table->IsSortable(column))
        return;
    QSortFilterProxyModel::sort(column, order);
}

void CActiveProxyModel::SetFilterText(const QString& text)
{
    // What a person types is matched as it stands: "群(1)" or "+" are text, not a pattern.
    setFilterRegularExpression(QRegularExpression(QRegularExpression::escape(text), QRegularExpression::CaseInsensitiveOption));
}

bool CActiveProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const int role = SortValueRole(left.column());
    if (role == 0)
        return QSortFilterProxyModel::lessThan(left, right);
    const QVariant a = left.data(role);
    const QVariant b = right.data(role);
    // The left value's type picks the comparison: dates compare as times, everything else as
    // numbers. So 10 sorts after 9, where the texts "10" and "9" would not.
    if (a.userType() == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime();
    return a.toDouble() < b.toDouble();
}
