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
    // True when the rows come from more than one group: the group column is worth showing.
    bool CoversSeveralGroups() const { return m_severalGroups; }
    // A line's groups by name ("宝妈群 等2个群" for several), and with their ids for the tip.
    static QString GroupText(const QStringList& groups);
    static QString GroupTip(const QStringList& groups);

signals:
    void sgnRowCountChanged(int iCurRowCount);

private:
    QList<InviteResult> m_rows;
    bool m_severalGroups = false;
};
