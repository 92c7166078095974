/*
 * Paints the rank table cell by cell and turns left clicks on non-zero count links into
 * sgnClickItem. paint lets the style draw the background and selection with the text removed, then
 * draws the text itself in one of three ways. Ranks 1 to 3 get a medal, non-zero link counts get
 * link-coloured text, and everything else is plain elided text.
 */
#include "inviterecorddelegate.h"

#include "inviteconstants.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>

using namespace InviteConstants;

namespace {
// Medal colours are indexed by rank minus one.
const QColor kMedal[3] = {QColor(0xf2, 0xb1, 0x2c), QColor(0xa7, 0xb0, 0xbd), QColor(0xcd, 0x8a, 0x55)};
const QColor kLink(0x2f, 0x7c, 0xf6);
}

InviteRecordDelegate::InviteRecordDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

bool InviteRecordDelegate::IsLinkColumn(int column)
{
    return column == kColInviteNumber || column == kColInvitePeople;
}

void InviteRecordDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const int column = index.column();
    const QString text = opt.text;
    // Background and selection from the style, the text drawn here.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    // Without a view widget no style is available, and only the text is drawn.
    QStyle* style = widget ? widget->style() : nullptr;
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect rect = opt.rect.adjusted(8, 0, -8, 0);
    const int row = index.row();
    if (column == kColRank) {
        // The rank comes from the sort role, which is a number, rather than from the NO.n display
        // text; ranks above 3 are drawn as that text.
        const int rank = index.model()->index(row, kColRank).data(kRoleSortValue).toInt();
        if (rank >= 1 && rank <= 3) {
            const int d = 22;
            // The badge is a 22-pixel circle at the left edge, centred vertically and moved one
            // pixel down.
            const QRect badge(rect.left(), rect.center().y() - d / 2 + 1, d, d);
            painter->setPen(Qt::NoPen);
            painter->setBrush(kMedal[rank - 1]);
            painter->drawEllipse(badge);
            QFont font = opt.font;
            font.setBold(true);
            painter->setFont(font);
            painter->setPen(Qt::white);
            painter->drawText(badge, Qt::AlignCenter, QString::number(rank));
        } else {
            painter->setPen(opt.palette.color(QPalette::Text));
            painter->setFont(opt.font);
            painter->drawText(rect, Qt::AlignVCenter | Qt::AlignLeft, text);
        }
    } else if (IsLinkColumn(column) && text != QLatin1String("0")) {
        QFont font = opt.font;
        font.setUnderline(opt.state & QStyle::State_MouseOver);
        painter->setFont(font);
        painter->setPen(kLink);
        painter->drawText(rect, Qt::AlignCenter, text);
    } else {
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(QPalette::Text));
        // Count columns and any after them are centred; the rest are left-aligned and cut with an
        // ellipsis to fit the rect inset by 8 pixels.
        const int align = column >= kColInviteNumber ? Qt::AlignCenter : Qt::AlignVCenter | Qt::AlignLeft;
        painter->drawText(rect, align, painter->fontMetrics().elidedText(text, Qt::ElideRight, rect.width()));
    }
    painter->restore();
}

QSize InviteRecordDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Rows are at least 40 pixels high, so the 22-pixel medal fits.
    size.setHeight(qMax(size.height(), 40));
    return size;
}

bool InviteRecordDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease && IsLinkColumn(index.column())
        && index.data(Qt::DisplayRole).toString() != QLatin1String("0")) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // The id and name are read from the row of the model the view hands in; behind a
            // proxy, the reported row index is the proxy's row.
            const QString wxid = model->index(index.row(), kColMemberWxid).data(Qt::DisplayRole).toString();
            const QString name = model->index(index.row(), kColMemberName).data(Qt::DisplayRole).toString();
            emit sgnClickItem(wxid, name, mouse->globalPos(), index.row());
            // Returning true consumes the release, so the base class does not handle it.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
