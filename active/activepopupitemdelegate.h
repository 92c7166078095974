#pragma once

#include <QStyledItemDelegate>

// A row of the join and leave pop-ups: head image when there is one, the member's name, a
// grey line below it (kRolePopupDetail) and a badge at the end (kRolePopupBadge). Paint only.
class CActivePopupItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 48;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The width a row needs to show all of its texts in this font.
    static int WidthFor(const QModelIndex& index, const QFont& font);
    // Where the badge goes in a row, for tests.
    static QRect BadgeRect(const QRect& row, const QString& badge, const QFont& font);
};
