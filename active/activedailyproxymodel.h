/*
 * Proxy of the daily table that sorts each column by the number role the room data gives it.
 */
#pragma once

#include "activeproxymodel.h"

class CActiveDailyProxyModel : public CActiveProxyModel
{
    Q_OBJECT

public:
    explicit CActiveDailyProxyModel(QObject* parent = nullptr);

protected:
    int SortValueRole(int column) const override;
};
