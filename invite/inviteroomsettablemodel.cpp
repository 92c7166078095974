/*
 * Lists the configured invitation group ids and answers each role of a row when asked. The name,
 * owner flag and filter text come from ZUdUvivo, and the setting fields come from the group's
 * record in CPluginCfgMgr. Only the id list is stored: Reload resets it, and RoomChanged only
 * signals that one row changed.
 */
#include "inviteroomsettablemodel.h"

#include "config/inviteroomset.h"
#include "config/plugincfgmgr.h"

#include <zuduvivo.h>

CInviteRoomSetTableModel::CInviteRoomSetTableModel(QObject* parent) : QAbstractListModel(parent)
{
}

int CInviteRoomSetTableModel::rowCount(const QModelIndex& parent) const
{
    // Flat list: only the invalid root index has rows.
    return parent.isValid() ? 0 : m_rooms.size();
}

QVariant CInviteRoomSetTableModel::data(const QModelIndex& index, int role) const
{
    // Rejects invalid indexes and indexes with a parent.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const QString room = m_rooms.at(index.row());
    ZUdUvivo* host = ZUdUvivo::Instance();
    switch (role) {
    case RoomWxidRole:
        return room;
    case Qt::DisplayRole:
    case RoomNameRole:
        return host->NickName(room, QString());
    case IsOwnerRole:
        return host->IsRoomOwner(host->LoginUserID(), room);
    case FilterTextRole:
        // Name and id joined by a space, so one search can match either.
        return host->NickName(room, QString()) + QLatin1Char(' ') + room;
    default:
        break;
    }
    const CInviteRoomSet* set = CPluginCfgMgr::Instance()->FindRoomSet(room);
    // A group without a record answers the values of a default-built record, so these roles still
    // return a value.
    const CInviteRoomSet empty;
    if (!set)
        set = &empty;
    switch (role) {
    case IsSettedRole:
        return set->room_is_setted;
    case CommandIsOpenRole:
        return set->command_is_open;
    case CommandValueRole:
        return set->command_value;
    case CommandIsRankNoRole:
        return set->command_data_is_rank_no;
    case CommandIsTotalCountRole:
        return set->command_data_is_total_count;
    case CommandIsValidCountRole:
        return set->command_data_is_valid_count;
    case EncourageIsOpenRole:
        return set->encourage_is_open;
    case EncourageValueRole:
        return set->encourage_value;
    case EncourageDelayRole:
        return set->encourage_delay_seconds;
    default:
        return QVariant();
    }
}

void CInviteRoomSetTableModel::Reload()
{
    beginResetModel();
    m_rooms = CPluginCfgMgr::Instance()->InviteRoomList();
    endResetModel();
}

void CInviteRoomSetTableModel::RoomChanged(const QString& roomWxid)
{
    // Ids that are not in the current list are ignored.
    const int row = m_rooms.indexOf(roomWxid);
    if (row >= 0)
        emit dataChanged(index(row), index(row));
}
