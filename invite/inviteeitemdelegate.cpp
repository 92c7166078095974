/*
 * Paints one line of the invitee list by hand: a hover background, the sentence on the left elided
 * to fit, the join time in a smaller grey font on the right, and a separator at the bottom. Every
 * line is 34 pixels tall, a height the list tip also uses to size itself.
 */
#include "inviteeitemdelegate.h"

#include "inviteelistmodel.h"

#include <QPainter>

CInviteeItemDelegate::CInviteeItemDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

void CInviteeItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    // save and restore keep font and pen changes from leaking into the painting of other items.
    painter->save();
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, QColor(0xf2, 0xf4, 0xf7));
    // 12 pixels of padding on both sides for the text and the time.
    const QRect rect = option.rect.adjusted(12, 0, -12, 0);
    const QString time = index.data(CInviteeListModel::TimeTextRole).toString();
    QFont small = option.font;
    // The time is drawn at 90% of the item font's point size.
    small.setPointSizeF(option.font.pointSizeF() * 0.9);
    // The time's width plus a 12 pixel gap is kept free for it; for a time 80 pixels wide the
    // sentence loses 92 pixels, and with no time nothing is kept.
    const int timeWidth = time.isEmpty() ? 0 : QFontMetrics(small).horizontalAdvance(time) + 12;
    painter->setFont(option.font);
    painter->setPen(QColor(0x22, 0x23, 0x33));
    const QRect textRect = rect.adjusted(0, 0, -timeWidth, 0);
    // The sentence is elided with "…" on the right to the reduced width, so it never runs under
    // the time.
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                      painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, textRect.width()));
    if (!time.isEmpty()) {
        painter->setFont(small);
        painter->setPen(QColor(0x8a, 0x8d, 0x99));
        painter->drawText(rect, Qt::AlignVCenter | Qt::AlignRight, time);
    }
    painter->setPen(QColor(0xee, 0xf0, 0xf3));
    // A light line along the bottom edge separates each line from the next.
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

QSize CInviteeItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The width comes from the base delegate; the height is fixed at 34.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 34);
}
