/*
 * Holds the rank rows and serves them through several roles: display text, tooltips, alignment,
 * and custom roles for filtering, sorting and member details. The member details are looked up
 * from the host on every call. SetRows replaces everything with a model reset and reports the new
 * row count; Clear is the empty case.
 */
#include "inviteresulttablemodel.h"

#include "inviteconstants.h"
#include "base/displayformat.h"

#include <QSet>
#include <zuduvivo.h>

using namespace InviteConstants;

namespace {
// Counts to the right, under their titles; rank, name, id and group to the left.
QVariant Alignment(int column)
{
    if (column >= kColInviteNumber && column <= kColValidPeople)
        return int(Qt::AlignVCenter | Qt::AlignRight);
    return int(Qt::AlignVCenter | Qt::AlignLeft);
}
} // namespace

CInviteResultTableModel::CInviteResultTableModel(QObject* parent) : QAbstractTableModel(parent)
{
}

int CInviteResultTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : m_rows.size();
}

int CInviteResultTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kResultColumnCount;
}

QVariant CInviteResultTableModel::data(const QModelIndex& index, int role) const
{
    // Indexes past the last row return an empty value.
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const InviteResult& row = m_rows.at(index.row());
    ZUdUvivo* host = ZUdUvivo::Instance();
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case kColRank: return QStringLiteral("NO.%1").arg(row.rank);
        case kColMemberName: return row.member_name;
        case kColMemberWxid: return row.member_wxid;
        case kColInviteNumber: return CDisplayFormat::Count(row.invite_number);
        case kColInvitePeople: return CDisplayFormat::Count(row.invite_people_number);
        case kColValidPeople: return CDisplayFormat::Count(row.valid_people_number);
        // The group cell shows the first group's name, with a count when there are several; the
        // tooltip lists them all.
        case kColGroup: return GroupText(row.Groups());
        default: return QVariant();
        }
    case Qt::ToolTipRole:
        return index.column() == kColGroup ? GroupTip(row.Groups()) : QVariant();
    case Qt::TextAlignmentRole: return Alignment(index.column());
    case kRoleFilterText: {
        const QVnUserInfo info = host->UserInfo(row.member_wxid);
        // Six fields joined by spaces form the search text, so a multi-word search can match
        // across fields, such as an id followed by a name.
        return QStringList{row.member_wxid, row.member_name, info.account, info.nickname, info.remark,
                           host->UserRoomName(row.group_wxid, row.member_wxid)}
            .join(QLatin1Char(' '));
    }
    case kRoleRankText: return QStringLiteral("NO.%1").arg(row.rank);
    case kRoleWxid: return row.member_wxid;
    case kRoleAccountName: return host->UserInfo(row.member_wxid).account;
    case kRoleOwnNickname: return host->UserInfo(row.member_wxid).nickname;
    case kRoleFriendRemark:
        // The remark is given only for friends; other members get an empty string.
        return host->IsFriend(row.member_wxid) ? host->UserInfo(row.member_wxid).remark : QString();
    case kRoleGroupNickname: return host->UserRoomName(row.group_wxid, row.member_wxid);
    case kRoleSortValue:
        switch (index.column()) {
        // These are numbers rather than the NO.n or formatted text, so NO.10 sorts after NO.2
        // instead of before it.
        case kColRank: return row.rank;
        case kColMemberName: return row.member_name;
        case kColMemberWxid: return row.member_wxid;
        case kColInviteNumber: return row.invite_number;
        case kColInvitePeople: return row.invite_people_number;
        case kColValidPeople: return row.valid_people_number;
        case kColGroup: return GroupText(row.Groups());
        default: return QVariant();
        }
    default: return QVariant();
    }
}

QVariant CInviteResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Header titles use the same alignment as their cells.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return Alignment(section);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case kColRank: return QStringLiteral("排行榜");
    case kColMemberName: return QStringLiteral("成员昵称");
    case kColMemberWxid: return QStringLiteral("成员ID");
    case kColInviteNumber: return QStringLiteral("邀请总次数");
    case kColInvitePeople: return QStringLiteral("去重邀请人数");
    case kColValidPeople: return QStringLiteral("去重有效人数");
    case kColGroup: return QStringLiteral("所在群");
    default: return QVariant();
    }
}

bool CInviteResultTableModel::IsSortable(int column) const
{
    // Every existing column is sortable.
    return column >= kColRank && column < kResultColumnCount;
}

void CInviteResultTableModel::SetRows(const QList<InviteResult>& rows)
{
    beginResetModel();
    m_rows = rows;
    QSet<QString> groups;
    for (const InviteResult& row : m_rows) {
        for (const QString& group : row.Groups())
            groups.insert(group);
    }
    // Set when the rows together name more than one distinct group; a group repeated across rows
    // counts once.
    m_severalGroups = groups.size() > 1;
    endResetModel();
    // Emitted after the reset ends, so listeners see the new rows.
    emit sgnRowCountChanged(m_rows.size());
}

QString CInviteResultTableModel::GroupText(const QStringList& groups)
{
    if (groups.isEmpty())
        return QString();
    const QString first = ZUdUvivo::Instance()->NickName(groups.first(), QString());
    // For example, three groups give the first group's name followed by "等3个群".
    return groups.size() == 1 ? first : QStringLiteral("%1 等%2个群").arg(first).arg(groups.size());
}

QString CInviteResultTableModel::GroupTip(const QStringList& groups)
{
    QStringList lines;
    for (const QString& group : groups)
        lines << QStringLiteral("%1（%2）").arg(ZUdUvivo::Instance()->NickName(group, QString()), group);
    return lines.join(QLatin1Char('\n'));
}

void CInviteResultTableModel::Clear()
{
    // An empty list resets the model and reports a row count of 0.
    SetRows({});
}
