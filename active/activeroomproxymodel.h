/*
 * Declares the group summary proxy, which only sets its filter column and its sort role.
 */
#pragma once

#include "activeproxymodel.h"

class CActiveRoomProxyModel : public CActiveProxyModel
{
    Q_OBJECT

public:
    explicit CActiveRoomProxyModel(QObject* parent = nullptr);

protected:
    int SortValueRole(int column) const override;
};
