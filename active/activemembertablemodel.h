#pragma once

#include "activetablemodel.h"
#include "server/activemembersum.h"

#include <QList>

// One row per member of the current group: messages, active days, join and last message.
class CActiveMemberTableModel : public CActiveTableModel
{
    Q_OBJECT

public:
    explicit CActiveMemberTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool IsSortable(int column) const override;

    void SetRows(const QList<CActiveMemberSum>& rows);
    void Clear();
    QList<CActiveMemberSum> Rows() const { return m_rows; }

    // "yyyy.M.d hh:mm", or "--" for a time that was never set (the year-2000 default).
    static QString TimeText(const QDateTime& time);

private:
    QList<CActiveMemberSum> m_rows;
};
