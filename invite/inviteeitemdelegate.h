#pragma once

#include <QStyledItemDelegate>

// One line of the invitee list: the sentence, and the join time on the right when known.
class CInviteeItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CInviteeItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
