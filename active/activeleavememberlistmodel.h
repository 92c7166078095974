#pragma once

#include "server/activeleavememberinfo.h"

#include <QAbstractListModel>

// The rows of the leave pop-up: one per departure, in the server's order.
class CActiveLeaveMemberListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void SetDatas(const QList<CActiveLeaveMemberInfo>& datas);
    // "yyyy.MM.dd hh:mm:ss name (other name or id) 已退出此群。", the row's tool tip.
    static QString LineText(const CActiveLeaveMemberInfo& info);
    // What the row shows: the name once, and below it when and which id.
    static QString Name(const CActiveLeaveMemberInfo& info);
    static QString DetailText(const CActiveLeaveMemberInfo& info);

private:
    QList<CActiveLeaveMemberInfo> m_datas;
};
