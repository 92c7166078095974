#pragma once

#include "inviteeitem.h"

#include <QAbstractListModel>
#include <QList>

// The invitees of one inviter, newest first, as lines "%1 邀请 %2 进入%3".
class CInviteeListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role : int {
        TimeTextRole = Qt::UserRole + 1, // "yyyy.M.d hh:mm", empty when unknown
        InviteeWxidRole,
    };

    explicit CInviteeListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // oneRoom: the items are of the group shown, which the lines then call "该群".
    void SetItems(const QList<CInviteeItem>& items, bool oneRoom);
    QList<CInviteeItem> Items() const { return m_items; }
    static QString LineText(const CInviteeItem& item, bool oneRoom);

private:
    QList<CInviteeItem> m_items;
    bool m_oneRoom = true;
};
