/*
 * Sorts and filters the group summary rows: the filter reads the name column, and each column
 * sorts by its number role.
 */
#include "activeroomproxymodel.h"

#include "activeconstants.h"
#include "activeroomdata.h"

CActiveRoomProxyModel::CActiveRoomProxyModel(QObject* parent) : CActiveProxyModel(parent)
{
    setFilterKeyColumn(ActiveConstants::kColRoomName);
}

int CActiveRoomProxyModel::SortValueRole(int column) const
{
    return CActiveRoomData::NumberRole(column);
}
