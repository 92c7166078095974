/*
 * Declares the member proxy, which maps sortable columns to their raw-value roles.
 */
#pragma once

#include "activeproxymodel.h"

class CActiveMemberProxyModel : public CActiveProxyModel
{
    Q_OBJECT

public:
    explicit CActiveMemberProxyModel(QObject* parent = nullptr);

protected:
    int SortValueRole(int column) const override;
};
