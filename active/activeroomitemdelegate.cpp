/*
 * Painting and click handling for the group table. Five columns get their own drawing on top of
 * the background from CHoverTableItemDelegate: a check image with the elided name, the message
 * figure with a small trend line, the join and leave counts as links when above zero, and the
 * detail and cancel links. The same rectangle helpers serve paint and editorEvent, so a click
 * lands where the text was drawn. Clicks become signals carrying the row, or the group id plus a
 * screen position for the count pop-ups.
 */
#include "activeroomitemdelegate.h"

#include "activeconstants.h"
#include "activepagehelper.h"
#include "activeroomdata.h"
#include "widgets/trendline.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QHelpEvent>
#include <QToolTip>

using namespace ActiveConstants;

namespace {
const QString kDetail = QStringLiteral("详情");
const QString kCancel = QStringLiteral("取消监控");
constexpr int kPad = 10;
constexpr int kCheckSize = 16;

// The join or leave count of the cell: the display text carries separators.
int CountOf(const QModelIndex& index)
{
    return index.data(CActiveRoomData::NumberRole(index.column())).toInt();
}

bool IsMyRoom(const QModelIndex& index)
{
    return index.data(kRoleRoomIsMine).toBool();
}

constexpr int kTrendWidth = 48;
constexpr int kTrendHeight = 18;
} // namespace

CActiveRoomItemDelegate::CActiveRoomItemDelegate(QObject* parent) : CHoverTableItemDelegate(parent)
{
    SetColors(QColor(0x00, 0x00, 0x00), QColor(0xF1, 0xF5, 0xFD), QColor(0xFF, 0xFF, 0xFF));
    SetSelectedColors(QColor(0x00, 0x00, 0x00), QColor(0xE6, 0xEE, 0xFC));
}

QRect CActiveRoomItemDelegate::CheckRect(const QRect& cell)
{
    // The 16-pixel box is centred one pixel low. For a cell at top 0 and 40 high, center().y() is
    // 19, so the box starts at y 12.
    return QRect(cell.left() + kPad, cell.center().y() - kCheckSize / 2 + 1, kCheckSize, kCheckSize);
}

QRect CActiveRoomItemDelegate::DetailRect(const QRect& cell, const QFontMetrics& fm)
{
    return QRect(cell.left() + kPad, cell.top(), fm.horizontalAdvance(kDetail), cell.height());
}

QRect CActiveRoomItemDelegate::CancelRect(const QRect& cell, const QFontMetrics& fm)
{
    const QRect detail = DetailRect(cell, fm);
    // The cancel link starts three spaces' width past the detail link in the cell's font, so the
    // gap grows with the font.
    return QRect(detail.right() + 1 + fm.horizontalAdvance(QStringLiteral("   ")), cell.top(),
                 fm.horizontalAdvance(kCancel), cell.height());
}

QRect CActiveRoomItemDelegate::TrendRect(const QRect& cell, const QFontMetrics& fm, const QString& figure)
{
    // The room for the line is the cell width less both paddings, the figure's width and an
    // 8-pixel gap. For example, a 120-wide cell with a 30-pixel figure leaves 62, which is capped
    // to 48.
    const int room = cell.width() - 2 * kPad - fm.horizontalAdvance(figure) - 8;
    const int width = qMin(kTrendWidth, room);
    // A negative room becomes width 0, and paint skips any line narrower than 24 pixels.
    return QRect(cell.left() + kPad, cell.center().y() - kTrendHeight / 2 + 1, qMax(0, width), kTrendHeight);
}

bool CActiveRoomItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    const QString tip = index.data(Qt::ToolTipRole).toString();
    // A cell with tooltip text shows it at once; cells without any fall back to the base handling.
    if (event->type() == QEvent::ToolTip && !tip.isEmpty()) {
        QToolTip::showText(event->globalPos(), tip, view);
        return true;
    }
    return CHoverTableItemDelegate::helpEvent(event, view, option, index);
}

void CActiveRoomItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int column = index.column();
    const bool hot = IsHovered(option, index) || IsSelected(option);
    // Every other column is drawn entirely by the base delegate.
    if (column != kColRoomName && column != kColInNumber && column != kColOutNumber && column != kColOperation
        && column != kColTalkNumber) {
        CHoverTableItemDelegate::paint(painter, option, index);
        return;
    }
    const QColor text = PaintBackground(painter, option, index);
    painter->save();
    painter->setFont(option.font);
    const QFontMetrics fm(option.font);
    if (column == kColRoomName) {
        // The check image follows the row's selection, so the row being selected is what shows the
        // group as checked.
        const QString img = IsSelected(option) ? "btn_check_yes_16x16.png" : "btn_check_no_16x16.png";
        painter->drawPixmap(CheckRect(option.rect), QPixmap(CActivePageHelper::Img(img.toLatin1().constData())));
        const QRect r = option.rect.adjusted(kPad + kCheckSize + 7, 0, -kPad, 0);
        painter->setPen(text);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, r.width()));
    } else if (column == kColTalkNumber) {
        const QString figure = index.data(Qt::DisplayRole).toString();
        painter->setPen(text);
        painter->drawText(option.rect.adjusted(kPad, 0, -kPad, 0), Qt::AlignRight | Qt::AlignVCenter, figure);
        const QList<int> trend = index.data(kRoleTalkTrend).value<QList<int>>();
        const QRect line = TrendRect(option.rect, fm, figure);
        // A trend needs at least two points and 24 pixels of room; otherwise only the figure is
        // drawn.
        if (trend.size() > 1 && line.width() >= 24)
            CTrendLine::Paint(painter, line, trend, LinkColor(), index.data(kRoleTrendEndsToday).toBool());
    } else if (column == kColInNumber || column == kColOutNumber) {
        // Counts are links to the member lists; a zero has nothing to list.
        const int value = CountOf(index);
        QFont f = option.font;
        // The underline appears only on hover or selection and only for a non-zero count, the same
        // cells that editorEvent answers with a signal.
        f.setUnderline(hot && value > 0);
        painter->setFont(f);
        painter->setPen(value > 0 ? LinkColor() : text);
        painter->drawText(option.rect.adjusted(10, 0, -10, 0), index.data(Qt::TextAlignmentRole).toInt(),
                          index.data(Qt::DisplayRole).toString());
    } else {
        // A group missing from ZUdUvivo's group set shows LeftText in grey instead of the two
        // links.
        if (!IsMyRoom(index)) {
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
    // Only left-button releases are handled here. Other events go to the base delegate, and a
    // release of another button returns false.
    if (event->type() != QEvent::MouseButtonRelease)
        return CHoverTableItemDelegate::editorEvent(event, model, option, index);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QString room = index.data(kRoleRoomWxid).toString();
    const QFontMetrics fm(option.font);
    const QPoint pos = mouse->pos();
    const QWidget* view = option.widget;
    // The pop-ups need a screen position, so the viewport-local point is mapped to global; with no
    // widget, the local point passes on unchanged.
    const QPoint global = view ? static_cast<const QAbstractItemView*>(view)->viewport()->mapToGlobal(pos) : pos;
    switch (index.column()) {
    // A click anywhere in the name cell, or in a column without its own case, toggles the check of
    // that row by row number.
    case kColRoomName:
        emit sgnCheckClicked(index.row());
        return true;
    case kColInNumber:
        // A zero count takes the click without a signal, matching its drawing as plain text.
        if (CountOf(index) > 0)
            emit sgnJoinCountClicked(room, global);
        return true;
    case kColOutNumber:
        if (CountOf(index) > 0)
            emit sgnLeaveCountClicked(room, global);
        return true;
    case kColOperation:
        // A group the operator has left shows no links, so it takes no clicks either.
        if (!IsMyRoom(index))
            return true;
        // The hit tests use the same rects as paint; a click between or past the two links is
        // taken without a signal.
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
