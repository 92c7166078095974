#include "activedailyproxymodel.h"

#include "activeroomdata.h"

CActiveDailyProxyModel::CActiveDailyProxyModel(QObject* parent) : CActiveProxyModel(parent)
{
    // Sorted by day the group name is the second column; the page moves the key with the mode.
    setFilterKeyColumn(1);
}

int CActiveDailyProxyModel::SortValueRole(int column) const
{
    return CActiveRoomData::NumberRole(column);
}
