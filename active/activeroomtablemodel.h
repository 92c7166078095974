#pragma once

#include "activetablemodel.h"
#include "server/activeroomsum.h"

#include <QDate>
#include <QHash>
#include <QList>

// One row per monitored group: the group's summary over the manager's date range.
class CActiveRoomTableModel : public CActiveTableModel
{
    Q_OBJECT

public:
    explicit CActiveRoomTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool IsSortable(int column) const override;

    void SetRows(const QList<CActiveRoomSum>& rows);
    void AppendRows(const QList<CActiveRoomSum>& rows);
    void RemoveRoom(const QString& roomWxid);
    void Clear();
    QList<CActiveRoomSum> Rows() const { return m_rows; }
    bool HasRoom(const QString& roomWxid) const;
    // Messages per day of each group from firstDay on; they outlive a new set of rows.
    void SetTrends(const QHash<QString, QList<int>>& trends, const QDate& firstDay, const QDate& today);

private:
    QString TrendTip(const QString& roomWxid) const;

    QList<CActiveRoomSum> m_rows;
    QHash<QString, QList<int>> m_trends;
    QDate m_trendFirstDay;
    QDate m_today;
};
