/*
 * Holds one page of daily rows and serves them through the room data's column formatting,
 * converting each CActiveDailySum to a CActiveRoomSum with Figures. The first two columns swap
 * roles with the sort mode: RoomColumn gives the group column (0 by group, 1 by day), and the
 * other one shows the day. A mode change refreshes those headers and cells without resetting the
 * rows.
 */
#include "activedailytablemodel.h"

#include "activeconstants.h"
#include "activeroomdata.h"
#include "base/displayformat.h"

using namespace ActiveConstants;

namespace {
// Copies only the figures the room columns read; fields not copied, such as strStartDate, keep
// their defaults.
CActiveRoomSum Figures(const CActiveDailySum& day)
{
    CActiveRoomSum figures;
    figures.strRoomWxid = day.strRoomWxid;
    figures.iMemberNumber = day.iMemberNumber;
    figures.iJoinCount = day.iJoinCount;
    figures.iLeaveCount = day.iLeaveCount;
    figures.iMsgCount = day.iMsgCount;
    figures.iTalkerCount = day.iTalkerCount;
    return figures;
}
} // namespace

CActiveDailyTableModel::CActiveDailyTableModel(int sortMode, QObject* parent)
    : CActiveTableModel(parent), m_sortMode(sortMode == kDailyByRoom ? kDailyByRoom : kDailyByDay)
{
}

int CActiveDailyTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int CActiveDailyTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kRoomColumnCount;
}

int CActiveDailyTableModel::RoomColumn() const
{
    return m_sortMode == kDailyByRoom ? 0 : 1;
}

QVariant CActiveDailyTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const CActiveDailySum& row = m_rows.at(index.row());
    const int column = index.column();
    if (column == kColRoomName || column == kColStartDate) {
        // The group column is formatted as kColRoomName wherever it sits, so column 0 by group and
        // column 1 by day both show the name.
        if (column == RoomColumn())
            return CActiveRoomData::Data(row.strRoomWxid, Figures(row), kColRoomName, role);
        // The date column shows the day marked relative to today and gives the raw QDate for
        // Qt::UserRole. Roles not handled here fall through to the room data for that column.
        if (role == Qt::DisplayRole)
            return CDisplayFormat::DayMarked(row.date, QDate::currentDate());
        if (role == Qt::UserRole)
            return row.date;
        if (role == Qt::ToolTipRole)
            return QVariant();
    }
    return CActiveRoomData::Data(row.strRoomWxid, Figures(row), column, role);
}

QVariant CActiveDailyTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return CActiveRoomData::Alignment(section);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == kColRoomName || section == kColStartDate)
        return section == RoomColumn() ? QStringLiteral("群聊") : QStringLiteral("日期");
    return CActiveRoomData::Header(section);
}

bool CActiveDailyTableModel::IsSortable(int column) const
{
    return CActiveRoomData::IsSortable(column);
}

void CActiveDailyTableModel::SetSortMode(int sortMode)
{
    const int mode = sortMode == kDailyByRoom ? kDailyByRoom : kDailyByDay;
    if (mode == m_sortMode)
        return;
    m_sortMode = mode;
    // Only the first two columns change meaning, so only their headers and cells are refreshed;
    // row order stays the server's.
    emit headerDataChanged(Qt::Horizontal, kColRoomName, kColStartDate);
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, kColRoomName), index(m_rows.size() - 1, kColStartDate));
}

void CActiveDailyTableModel::SetRows(const QList<CActiveDailySum>& rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
    AnnounceRowCount();
}

void CActiveDailyTableModel::RemoveRoom(const QString& roomWxid)
{
    // Walks backwards so that removing row i leaves the rows still to visit at their indexes; each
    // match is removed as its own row removal.
    for (int i = m_rows.size() - 1; i >= 0; --i) {
        if (m_rows.at(i).strRoomWxid != roomWxid)
            continue;
        beginRemoveRows(QModelIndex(), i, i);
        m_rows.removeAt(i);
        endRemoveRows();
    }
    AnnounceRowCount();
}

void CActiveDailyTableModel::Clear()
{
    SetRows({});
}
