#pragma once

#include <QStyledItemDelegate>

// A row of the join pop-up: head image, the member's name in the group, and "已退群" for a
// member who is no longer in the group.
class CActiveJoinMemberItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static bool HasLeft(const QString& roomWxid, const QString& memberWxid);
    static QString LeftText() { return QStringLiteral("已退群"); }
};
