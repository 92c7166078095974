/*
 * Paints and handles the operation column of the daily table. A group the operator still belongs
 * to shows a "取消监控" link, which takes the link colour on hover and emits sgnCancelClicked with the
 * group's wxid on a left-button release inside the link text. Any other group shows the room
 * delegate's left text in grey with no link. All other columns fall through to the hover delegate.
 */
#include "activedailyitemdelegate.h"

#include "activeconstants.h"
#include "activeroomitemdelegate.h"

#include <QMouseEvent>
#include <QPainter>

using namespace ActiveConstants;

namespace {
const QString kCancel = QStringLiteral("取消监控");
}

CActiveDailyItemDelegate::CActiveDailyItemDelegate(QObject* parent) : CHoverTableItemDelegate(parent)
{
    SetColors(QColor(0x00, 0x00, 0x00), QColor(0xF1, 0xF5, 0xFD), QColor(0xFF, 0xFF, 0xFF));
}

// The clickable area starts 10 px into the cell, is exactly as wide as the link text in the cell's
// font, and spans the full cell height. paint and editorEvent both use it, so the hit area matches
// the drawn text.
QRect CActiveDailyItemDelegate::CancelRect(const QRect& cell, const QFontMetrics& fm)
{
    return QRect(cell.left() + 10, cell.top(), fm.horizontalAdvance(kCancel), cell.height());
}

void CActiveDailyItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != kColOperation) {
        CHoverTableItemDelegate::paint(painter, option, index);
        return;
    }
    PaintBackground(painter, option, index);
    painter->save();
    const QFontMetrics fm(option.font);
    if (!index.data(kRoleRoomIsMine).toBool()) {
        painter->setPen(QColor(0x8a, 0x8d, 0x99));
        painter->drawText(option.rect.adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          CActiveRoomItemDelegate::LeftText());
    } else {
        painter->setPen(IsHovered(option, index) ? CActiveRoomItemDelegate::LinkColor() : QColor(0x6b, 0x8c, 0xd6));
        painter->drawText(CancelRect(option.rect, fm), Qt::AlignLeft | Qt::AlignVCenter, kCancel);
    }
    painter->restore();
}

bool CActiveDailyItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                           const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease && index.column() == kColOperation) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QString room = index.data(kRoleRoomWxid).toString();
        // A group the operator has left shows no link, so it takes no click either.
        if (mouse->button() == Qt::LeftButton && index.data(kRoleRoomIsMine).toBool()
            && CancelRect(option.rect, QFontMetrics(option.font)).contains(mouse->pos()))
            emit sgnCancelClicked(room);
        // Every release in the operation column is consumed, even one outside the link, so the
        // base delegate never sees it.
        return true;
    }
    return CHoverTableItemDelegate::editorEvent(event, model, option, index);
}
