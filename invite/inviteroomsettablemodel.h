#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The invitation groups with their settings, one row per group of the configuration: the
// group, whether it has its own setting, whether the logged-in account owns it, and the
// fields of its setting record.
class CInviteRoomSetTableModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role : int {
        RoomWxidRole = Qt::UserRole + 1,
        RoomNameRole,
        IsSettedRole,
        IsOwnerRole,
        CommandIsOpenRole,
        CommandValueRole,
        CommandIsRankNoRole,
        CommandIsTotalCountRole,
        CommandIsValidCountRole,
        EncourageIsOpenRole,
        EncourageValueRole,
        EncourageDelayRole,
        FilterTextRole, // name and id, for the search
    };

    explicit CInviteRoomSetTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Takes the groups from the configuration again.
    void Reload();
    // Repaints a group whose record changed.
    void RoomChanged(const QString& roomWxid);
    QStringList Rooms() const { return m_rooms; }

private:
    QStringList m_rooms;
};
