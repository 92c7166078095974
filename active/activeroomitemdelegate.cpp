#include "activeroomitemdelegate.h"

#include "activeconstants.h"
#include "activepagehelper.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <zuduvivo.h>

using namespace ActiveConstants;

namespace {
const QString kDetail = QStringLiteral("详情");
const QString kCancel = QStringLiteral("取消监控");
constexpr int kPad = 10;
constexpr int kCheckSize = 16;

bool IsMyRoom(const QString& room)
{
    return ZUdUvivo::Instance()->GetAllRoomIdSet().contains(room);
}
} // namespace

CActiveRoomItemDelegate::CActiveRoomItemDelegate(QObject* parent) : CHoverTableItemDelegate(parent)
{
    SetColors(QColor(0x00, 0x00, 0x00), QColor(0xF1, 0xF5, 0xFD), QColor(0xFF, 0xFF, 0xFF));
    SetSelectedColors(QColor(0x00, 0x00, 0x00), QColor(0xE6, 0xEE, 0xFC));
}

QRect CActiveRoomItemDelegate::CheckRect(const QRect& cell)
{
    return QRect(cell.left() + kPad, cell.center().y() - kCheckSize / 2 + 1, kCheckSize, kCheckSize);
}

QRect CActiveRoomItemDelegate::DetailRect(const QRect& cell, const QFontMetrics& fm)
{
    return QRect(cell.left() + kPad, cell.top(), fm.horizontalAdvance(kDetail), cell.height());
}

QRect CActiveRoomItemDelegate::CancelRect(const QRect& cell, const QFontMetrics& fm)
{
    const QRect detail = DetailRect(cell, fm);
    return QRect(detail.right() + 1 + fm.horizontalAdvance(QStringLiteral("   ")), cell.top(),
                 fm.horizontalAdvance(kCancel), cell.height());
}

void CActiveRoomItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int column = index.column();
    const QString room = index.data(kRoleRoomWxid).toString();
    const bool hot = IsHovered(option, index) || IsSelected(option);
    if (column != kColRoomName && column != kColInNumber && column != kColOutNumber && column != kColOperation) {
        CHoverTableItemDelegate::paint(painter, option, index);
        return;
    }
    const QColor text = PaintBackground(painter, option, index);
    painter->save();
    painter->setFont(option.font);
    const QFontMetrics fm(option.font);
    if (column == kColRoomName) {
        const QString img = IsSelected(option) ? "btn_check_yes_16x16.png" : "btn_check_no_16x16.png";
        painter->drawPixmap(CheckRect(option.rect), QPixmap(CActivePageHelper::Img(img.toLatin1().constData())));
        const QRect r = option.rect.adjusted(kPad + kCheckSize + 7, 0, -kPad, 0);
        painter->setPen(text);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, r.width()));
    } else if (column == kColInNumber || column == kColOutNumber) {
        // Counts are links to the member lists; a zero has nothing to list.
        const int value = index.data(Qt::DisplayRole).toInt();
        QFont f = option.font;
        f.setUnderline(hot && value > 0);
        painter->setFont(f);
        painter->setPen(value > 0 ? LinkColor() : text);
        painter->drawText(option.rect.adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::number(value));
    } else {
        if (!IsMyRoom(room)) {
            painter->setPen(QColor(0x8a, 0x8d, 0x99));
            painter->drawText(option.rect.adjusted(kPad, 0, -kPad, 0), Qt::AlignLeft | Qt::AlignVCenter, LeftText());
        } else {
            painter->setPen(hot ? LinkColor() : QColor(0x6b, 0x8c, 0xd6));
            painter->drawText(DetailRect(option.rect, fm), Qt::AlignLeft | Qt::AlignVCenter, kDetail);
            painter->drawText(CancelRect(option.rect, fm), Qt::AlignLeft | Qt::AlignVCenter, kCancel);
        }
    }
    painter->restore();
}

bool CActiveRoomItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                          const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return CHoverTableItemDelegate::editorEvent(event, model, option, index);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QString room = index.data(kRoleRoomWxid).toString();
    const QFontMetrics fm(option.font);
    const QPoint pos = mouse->pos();
    const QWidget* view = option.widget;
    const QPoint global = view ? static_cast<const QAbstractItemView*>(view)->viewport()->mapToGlobal(pos) : pos;
    switch (index.column()) {
    case kColRoomName:
        emit sgnCheckClicked(index.row());
        return true;
    case kColInNumber:
        if (index.data(Qt::DisplayRole).toInt() > 0)
            emit sgnJoinCountClicked(room, global);
        return true;
    case kColOutNumber:
        if (index.data(Qt::DisplayRole).toInt() > 0)
            emit sgnLeaveCountClicked(room, global);
        return true;
    case kColOperation:
        // A group the operator has left shows no links, so it takes no clicks either.
        if (!IsMyRoom(room))
            return true;
        if (DetailRect(option.rect, fm).contains(pos))
            emit sgnDetailClicked(room);
        else if (CancelRect(option.rect, fm).contains(pos))
            emit sgnCancelClicked(room);
        return true;
    default:
        emit sgnCheckClicked(index.row());
        return true;
    }
}
