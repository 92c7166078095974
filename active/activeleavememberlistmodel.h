#pragma once

#include "server/activeleavememberinfo.h"

#include <QAbstractListModel>

// The lines of the leave pop-up: one per member who left, newest first as the server gives them.
class CActiveLeaveMemberListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void SetDatas(const QList<CActiveLeaveMemberInfo>& datas);
    // "yyyy.MM.dd hh:mm:ss name (other name or id) 已退出此群。"
    static QString LineText(const CActiveLeaveMemberInfo& info);

private:
    QList<CActiveLeaveMemberInfo> m_datas;
};
