/*
 * Holds the member summary rows of one query and shows them as columns, with extra roles that
 * carry the raw value behind each cell. Display text formats counts and times, while the raw roles
 * give integers and date-times for sorting and for the page's totals. Unset times show as "--".
 * Rows are only replaced whole, through a model reset.
 */
#include "activemembertablemodel.h"

#include "activeconstants.h"
#include "base/displayformat.h"

#include <zuduvivo.h>

using namespace ActiveConstants;

namespace {
// Used for missing times when sorting. TimeText shows "--" for it as it does for an invalid time,
// so a row whose time is exactly this moment also reads "--".
const QDateTime kNever(QDate(2000, 1, 1), QTime(0, 0, 0));

// A non-empty stored name wins; otherwise the nickname is looked up by the member and group wxids.
QString MemberName(const CActiveMemberSum& row)
{
    if (!row.strMemberName.isEmpty())
        return row.strMemberName;
    return ZUdUvivo::Instance()->NickName(row.strMemberWxid, row.strRoomWxid);
}

// A time never set sorts as the year 2000, before every real one.
QDateTime SortTime(const QDateTime& time)
{
    return time.isValid() ? time : kNever;
}
// Counts to the right; names and times to the left.
QVariant Alignment(int column)
{
    if (column == kColMemberTalkNumber || column == kColActiveDays)
        return int(Qt::AlignVCenter | Qt::AlignRight);
    return int(Qt::AlignVCenter | Qt::AlignLeft);
}
} // namespace

CActiveMemberTableModel::CActiveMemberTableModel(QObject* parent) : CActiveTableModel(parent)
{
}

// Text for the join and last-message columns and for the CSV export; valid times are formatted
// through CDisplayFormat::Minute.
QString CActiveMemberTableModel::TimeText(const QDateTime& time)
{
    if (!time.isValid() || time == kNever)
        return QStringLiteral("--");
    return CDisplayFormat::Minute(time);
}

// A flat table: a valid parent has no children.
int CActiveMemberTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int CActiveMemberTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kMemberColumnCount;
}

QVariant CActiveMemberTableModel::data(const QModelIndex& index, int role) const
{
    // The row check guards against a stale index after the rows were replaced.
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const CActiveMemberSum& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case kColMemberName: return MemberName(row);
        case kColMemberTalkNumber: return CDisplayFormat::Count(row.iMsgCount);
        case kColActiveDays: return CDisplayFormat::Count(row.iActiveDays);
        case kColJoinTime: return TimeText(row.dtJoin);
        case kColLastTalkTime: return TimeText(row.dtLastMsg);
        default: return QVariant();
        }
    case Qt::TextAlignmentRole: return Alignment(index.column());
    // Raw roles, read through the proxy's sort roles and by the page's totals line; the time roles
    // replace unset times with kNever so that they still compare.
    case kRoleMemberWxid: return row.strMemberWxid;
    case kRoleMemberName: return MemberName(row);
    case kRoleMemberMsgCount: return row.iMsgCount;
    case kRoleMemberActiveDays: return row.iActiveDays;
    case kRoleMemberJoinTime: return SortTime(row.dtJoin);
    case kRoleMemberLastTalkTime: return SortTime(row.dtLastMsg);
    default: return QVariant();
    }
}

QVariant CActiveMemberTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Headers align like their cells, so count headers sit right-aligned above right-aligned
    // numbers.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return Alignment(section);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case kColMemberName: return QStringLiteral("群成员");
    case kColMemberTalkNumber: return QStringLiteral("总发言次数");
    case kColActiveDays: return QStringLiteral("活跃天数");
    case kColJoinTime: return QStringLiteral("入群时间");
    case kColLastTalkTime: return QStringLiteral("最后发言时间");
    default: return QVariant();
    }
}

bool CActiveMemberTableModel::IsSortable(int column) const
{
    // A column sorts only if its constant lies between kColMemberTalkNumber and kColLastTalkTime
    // inclusive, so the result depends on the order of the column constants.
    return column >= kColMemberTalkNumber && column <= kColLastTalkTime;
}

void CActiveMemberTableModel::SetRows(const QList<CActiveMemberSum>& rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
    // Runs after the reset has finished, when rowCount already returns the new size.
    AnnounceRowCount();
}

void CActiveMemberTableModel::Clear()
{
    // Clearing is a reset to no rows, so views and the totals line update the same way as for a
    // new answer.
    SetRows({});
}
