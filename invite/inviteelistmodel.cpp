/*
 * A flat list model over invitee items whose display text is a sentence built from the host's
 * nicknames. SetItems replaces the items and the one-group flag in a single reset; data serves the
 * sentence for display and tooltip, the formatted join time and the invitee's id through custom
 * roles.
 */
#include "inviteelistmodel.h"

#include "base/displayformat.h"

#include <zuduvivo.h>

CInviteeListModel::CInviteeListModel(QObject* parent) : QAbstractListModel(parent)
{
}

int CInviteeListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : m_items.size();
}

QVariant CInviteeListModel::data(const QModelIndex& index, int role) const
{
    // Rejects invalid indexes and any with a parent, so the row lookup below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const CInviteeItem& item = m_items.at(index.row());
    switch (role) {
    // The tooltip repeats the line, so a sentence the delegate elides can still be read in full.
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return LineText(item, m_oneRoom);
    case TimeTextRole:
        // Formatting is left to the shared display helper.
        return CDisplayFormat::Minute(item.dtTime);
    case InviteeWxidRole:
        return item.strInviteeWxid;
    default:
        return QVariant();
    }
}

void CInviteeListModel::SetItems(const QList<CInviteeItem>& items, bool oneRoom)
{
    // A full reset, since both the items and the way each line is worded may change.
    beginResetModel();
    m_items = items;
    m_oneRoom = oneRoom;
    endResetModel();
}

QString CInviteeListModel::LineText(const CInviteeItem& item, bool oneRoom)
{
    ZUdUvivo* host = ZUdUvivo::Instance();
    // Nicknames are looked up in the group's context, so a group nickname can be used.
    const QString inviter = host->NickName(item.strInviterWxid, item.strRoomWxid);
    const QString invitee = host->NickName(item.strInviteeWxid, item.strRoomWxid);
    // With one group the line uses a fixed phrase; otherwise it names the group by the group's own
    // nickname.
    const QString room = oneRoom ? QStringLiteral("该群")
                                 : QStringLiteral("群 %1").arg(host->NickName(item.strRoomWxid, QString()));
    return QStringLiteral("%1 邀请 %2 进入%3").arg(inviter, invitee, room);
}
