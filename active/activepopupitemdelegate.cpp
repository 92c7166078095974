/*
 * Paints and measures the two-line rows of the activity pop-ups. The layout runs left to right: an
 * optional 28 px head icon from DecorationRole, the name over an optional smaller detail line, and
 * an optional badge pill on the right. WidthFor adds these same pieces, with the same padding and
 * gaps, so the widths that CActivePopupFrame::FitTo measures match what paint draws. The BadgeRect
 * and font helpers are shared by both paths.
 */
#include "activepopupitemdelegate.h"

#include "activeconstants.h"

#include <QIcon>
#include <QPainter>

using namespace ActiveConstants;

namespace {
constexpr int kPad = 14;
constexpr int kHead = 28;
constexpr int kGap = 10;

QFont DetailFont(const QFont& font)
{
    QFont small = font;
    // The detail text is one pixel smaller, but never below 10. A font sized in points reports
    // pixelSize -1 and is treated as 13, which gives 12.
    small.setPixelSize(qMax(10, (font.pixelSize() > 0 ? font.pixelSize() : 13) - 1));
    return small;
}

QFont BadgeFont(const QFont& font)
{
    QFont small = font;
    small.setPixelSize(11);
    return small;
}

bool HasHead(const QModelIndex& index)
{
    return !index.data(Qt::DecorationRole).value<QIcon>().isNull();
}
} // namespace

QSize CActivePopupItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(WidthFor(index, option.font), kRowHeight);
}

QRect CActivePopupItemDelegate::BadgeRect(const QRect& row, const QString& badge, const QFont& font)
{
    // An empty badge gives a null rectangle, and the callers then reserve no room for it.
    if (badge.isEmpty())
        return QRect();
    const int w = QFontMetrics(BadgeFont(font)).horizontalAdvance(badge) + 12;
    // The badge text gets 6 px on each side, and the pill is 18 px high, centred vertically, and
    // ends kPad from the right. For text 30 px wide in a row spanning x 0 to 999, w = 42 and the
    // pill covers x 944 to 985.
    return QRect(row.right() - kPad - w + 1, row.center().y() - 9, w, 18);
}

int CActivePopupItemDelegate::WidthFor(const QModelIndex& index, const QFont& font)
{
    const int name = QFontMetrics(font).horizontalAdvance(index.data(Qt::DisplayRole).toString());
    const int detail = QFontMetrics(DetailFont(font)).horizontalAdvance(index.data(kRolePopupDetail).toString());
    const QString badge = index.data(kRolePopupBadge).toString();
    // Only the badge's width matters here, so a wide dummy row stands in for the real one.
    const int badgeWidth = badge.isEmpty() ? 0 : BadgeRect(QRect(0, 0, 1000, kRowHeight), badge, font).width() + kGap;
    const int head = HasHead(index) ? kHead + kGap : 0;
    // For example, a name 120 px wide, a detail 150 px wide, a head icon and no badge give 14 + 38
    // + 150 + 0 + 14 = 216.
    return kPad + head + qMax(name, detail) + badgeWidth + kPad;
}

void CActivePopupItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    // save and restore keep the pen, brush and font changes inside this row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    painter->fillRect(row, option.state & QStyle::State_MouseOver ? QColor(0xF1, 0xF5, 0xFD) : QColor(0xFF, 0xFF, 0xFF));
    painter->setPen(QColor(0xEE, 0xF0, 0xF3));
    // The separator is inset by kPad on both sides, like the text.
    painter->drawLine(row.bottomLeft() + QPoint(kPad, 0), row.bottomRight() - QPoint(kPad, 0));
    int left = row.left() + kPad;
    if (HasHead(index)) {
        index.data(Qt::DecorationRole).value<QIcon>().paint(painter,
                                                             QRect(left, row.center().y() - kHead / 2, kHead, kHead));
        left += kHead + kGap;
    }
    int right = row.right() - kPad;
    const QString badge = index.data(kRolePopupBadge).toString();
    if (!badge.isEmpty()) {
        const QRect box = BadgeRect(row, badge, option.font);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0xFF, 0xF9, 0xE0));
        painter->drawRoundedRect(box, 3, 3);
        painter->setFont(BadgeFont(option.font));
        painter->setPen(QColor(0xEF, 0x95, 0x39));
        painter->drawText(box, Qt::AlignCenter, badge);
        // The text area ends one gap to the left of the badge. qMax below keeps it from going
        // negative when the row is very narrow.
        right = box.left() - kGap;
    }
    const int width = qMax(0, right - left);
    const QString detail = index.data(kRolePopupDetail).toString();
    // With a detail line, the name takes the top half, aligned to its bottom, and the detail
    // starts just below the centre, aligned to its top, so the two lines sit close together.
    // Without a detail, the name is centred in the full row.
    const QRect nameRect(left, row.top() + (detail.isEmpty() ? 0 : 5), width,
                         detail.isEmpty() ? row.height() : row.height() / 2 - 3);
    painter->setFont(option.font);
    painter->setPen(QColor(0x22, 0x23, 0x33));
    painter->drawText(nameRect, Qt::AlignLeft | (detail.isEmpty() ? Qt::AlignVCenter : Qt::AlignBottom),
                      QFontMetrics(option.font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    if (!detail.isEmpty()) {
        const QFont small = DetailFont(option.font);
        painter->setFont(small);
        painter->setPen(QColor(0x8A, 0x8D, 0x99));
        const QRect detailRect(left, row.center().y() + 2, width, row.height() / 2 - 7);
        painter->drawText(detailRect, Qt::AlignLeft | Qt::AlignTop,
                          QFontMetrics(small).elidedText(detail, Qt::ElideRight, width));
    }
    painter->restore();
}
