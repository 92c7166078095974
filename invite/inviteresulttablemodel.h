#pragma once

#include "server/inviteresult.h"

#include <QAbstractTableModel>
#include <QList>

// The rank list of the current invitation answer: one row per inviter.
class CInviteResultTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CInviteResultTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool IsSortable(int column) const;

    void SetRows(const QList<InviteResult>& rows);
    void Clear();
    QList<InviteResult> Rows() const { return m_rows; }

signals:
    void sgnRowCountChanged(int iCurRowCount);

private:
    QList<InviteResult> m_rows;
};
