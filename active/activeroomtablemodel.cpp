/*
 * Holds the group summary rows and each group's daily message trend, and serves them as table
 * roles. SetRows, AppendRows and RemoveRoom change the rows with the matching model signals and
 * then announce the count. SetTrends replaces the trends and refreshes only the messages column.
 * Cells without a special case are answered by CActiveRoomData.
 */
#include "activeroomtablemodel.h"

#include "activeconstants.h"
#include "activeroomdata.h"
#include "base/displayformat.h"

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
    // Trends are keyed by group id, so they stay with their group when rows move, and a group
    // without a trend gets an empty list.
    if (role == kRoleTalkTrend)
        return QVariant::fromValue(m_trends.value(row.strRoomWxid));
    if (role == kRoleTrendEndsToday) {
        const QList<int> trend = m_trends.value(row.strRoomWxid);
        // True when the trend's last day is today. A first day of the 1st with 7 values ends on
        // the 7th, so if today is the 7th the result is true.
        return !trend.isEmpty() && m_trendFirstDay.addDays(trend.size() - 1) == m_today;
    }
    if (role == Qt::ToolTipRole && index.column() == kColTalkNumber)
        return TrendTip(row.strRoomWxid);
    if (role == Qt::DisplayRole && index.column() == kColStartDate)
        return row.strStartDate.isEmpty() ? QStringLiteral("--") : CDisplayFormat::DayFromIso(row.strStartDate);
    return CActiveRoomData::Data(row.strRoomWxid, row, index.column(), role);
}

QVariant CActiveRoomTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return CActiveRoomData::Alignment(section);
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
    // The count is announced after the reset, so listeners see the new size.
    beginResetModel();
    m_rows = rows;
    endResetModel();
    AnnounceRowCount();
}

void CActiveRoomTableModel::AppendRows(const QList<CActiveRoomSum>& rows)
{
    if (!rows.isEmpty()) {
        // Appending 3 rows to 10 inserts rows 10 to 12. An empty list skips the insert but still
        // announces the count.
        beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size() + rows.size() - 1);
        m_rows.append(rows);
        endInsertRows();
    }
    AnnounceRowCount();
}

void CActiveRoomTableModel::RemoveRoom(const QString& roomWxid)
{
    // Walks from the end, so removing a row does not shift rows still to be visited, and every row
    // with the id is removed.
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

void CActiveRoomTableModel::SetTrends(const QHash<QString, QList<int>>& trends, const QDate& firstDay,
                                      const QDate& today)
{
    m_trends = trends;
    m_trendFirstDay = firstDay;
    m_today = today;
    // Only the messages column changes, with its trend, today-mark and tool tip roles. An empty
    // table emits nothing.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, kColTalkNumber), index(m_rows.size() - 1, kColTalkNumber),
                         {kRoleTalkTrend, kRoleTrendEndsToday, Qt::ToolTipRole});
}

QString CActiveRoomTableModel::TrendTip(const QString& roomWxid) const
{
    const QList<int> trend = m_trends.value(roomWxid);
    if (trend.isEmpty())
        return QString();
    QStringList lines{QStringLiteral("每日发言次数")};
    // Lines run newest day first: the value at i belongs to the first day plus i.
    for (int i = trend.size() - 1; i >= 0; --i) {
        const QDate day = m_trendFirstDay.addDays(i);
        lines << QStringLiteral("%1  %2").arg(CDisplayFormat::DayMarked(day, m_today), CDisplayFormat::Count(trend.at(i)));
    }
    return lines.join(QLatin1Char('\n'));
}

bool CActiveRoomTableModel::HasRoom(const QString& roomWxid) const
{
    for (const CActiveRoomSum& row : m_rows) {
        if (row.strRoomWxid == roomWxid)
            return true;
    }
    return false;
}
