#include "activeroomtablemodel.h"

#include "activeconstants.h"
#include "activeroomdata.h"

using namespace ActiveConstants;

CActiveRoomTableModel::CActiveRoomTableModel(QObject* parent) : CActiveTableModel(parent)
{
}

int CActiveRoomTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int CActiveRoomTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kRoomColumnCount;
}

QVariant CActiveRoomTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const CActiveRoomSum& row = m_rows.at(index.row());
    if (role == Qt::DisplayRole && index.column() == kColStartDate)
        return row.strStartDate.isEmpty() ? QStringLiteral("--")
                                          : QDate::fromString(row.strStartDate, QStringLiteral("yyyy-MM-dd"))
                                                .toString(QStringLiteral("yyyy.MM.dd"));
    return CActiveRoomData::Data(row.strRoomWxid, row, index.column(), role);
}

QVariant CActiveRoomTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == kColStartDate)
        return QStringLiteral("监控开始日期");
    return CActiveRoomData::Header(section);
}

bool CActiveRoomTableModel::IsSortable(int column) const
{
    return CActiveRoomData::IsSortable(column);
}

void CActiveRoomTableModel::SetRows(const QList<CActiveRoomSum>& rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
    AnnounceRowCount();
}

void CActiveRoomTableModel::AppendRows(const QList<CActiveRoomSum>& rows)
{
    if (!rows.isEmpty()) {
        beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size() + rows.size() - 1);
        m_rows.append(rows);
        endInsertRows();
    }
    AnnounceRowCount();
}

void CActiveRoomTableModel::RemoveRoom(const QString& roomWxid)
{
    for (int i = m_rows.size() - 1; i >= 0; --i) {
        if (m_rows.at(i).strRoomWxid != roomWxid)
            continue;
        beginRemoveRows(QModelIndex(), i, i);
        m_rows.removeAt(i);
        endRemoveRows();
    }
    AnnounceRowCount();
}

void CActiveRoomTableModel::Clear()
{
    SetRows({});
}

bool CActiveRoomTableModel::HasRoom(const QString& roomWxid) const
{
    for (const CActiveRoomSum& row : m_rows) {
        if (row.strRoomWxid == roomWxid)
            return true;
    }
    return false;
}
