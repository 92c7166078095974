/*
 * Paints hover-aware table rows. PaintBackground picks colours from the option's selection state
 * and from the hover row that the owning CHoverTableView reports. It fills the cell, draws its
 * bottom rule and returns the text colour, which paint then uses for the elided cell text. The
 * colours start at the member defaults and can be replaced through SetColors and
 * SetSelectedColors. Derived delegates reuse PaintBackground, IsHovered and IsSelected.
 */
#include "hovertableitemdelegate.h"

#include "hovertableview.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

CHoverTableItemDelegate::CHoverTableItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void CHoverTableItemDelegate::SetColors(const QColor& text, const QColor& hoverBackground, const QColor& background)
{
    m_text = text;
    m_hoverBackground = hoverBackground;
    m_background = background;
}

void CHoverTableItemDelegate::SetSelectedColors(const QColor& text, const QColor& background)
{
    m_selectedText = text;
    m_selectedBackground = background;
}

int CHoverTableItemDelegate::HoverRow(const QStyleOptionViewItem& option)
{
    const auto* view = qobject_cast<const CHoverTableView*>(option.widget);
    // In any view other than CHoverTableView, no row counts as hovered.
    return view ? view->HoverRow() : -1;
}

bool CHoverTableItemDelegate::IsHovered(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Only the row is compared, so every cell of the hovered row gets the hover background.
    return index.row() == HoverRow(option);
}

bool CHoverTableItemDelegate::IsSelected(const QStyleOptionViewItem& option) const
{
    return option.state & QStyle::State_Selected;
}

QColor CHoverTableItemDelegate::PaintBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
    QColor back = m_background;
    QColor text = m_text;
    // Selection takes precedence over hover; a hovered row keeps the plain text colour.
    if (IsSelected(option)) {
        back = m_selectedBackground;
        text = m_selectedText;
    } else if (IsHovered(option, index)) {
        back = m_hoverBackground;
    }
    painter->fillRect(option.rect, back);
    painter->save();
    painter->setPen(QColor(0xEE, 0xF0, 0xF3));
    // A one-pixel rule along the bottom of each cell separates the rows, since the view draws no
    // grid.
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
    return text;
}

bool CHoverTableItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    // Room for the margins and, in some tables, a check box before the text.
    constexpr int kReserved = 44;
    // Example: in a 200-pixel cell, a 170-pixel text exceeds 200 - 44 = 156 and shows its tip,
    // while a 150-pixel text does not.
    if (!text.isEmpty() && option.fontMetrics.horizontalAdvance(text) > option.rect.width() - kReserved) {
        QToolTip::showText(event->globalPos(), text, view);
        return true;
    }
    // A text that fits hides any tip left over from another cell, and the event still counts as
    // handled.
    QToolTip::hideText();
    return true;
}

void CHoverTableItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QColor text = PaintBackground(painter, option, index);
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    painter->save();
    painter->setPen(text);
    painter->setFont(opt.font);
    // Leaves 10 pixels of padding on each side. Only text is drawn here; the base paint is never
    // called, so the model's icons and check marks are not painted.
    const QRect r = option.rect.adjusted(10, 0, -10, 0);
    // With no horizontal flag the text goes left; vertical centring is always added.
    const Qt::Alignment align = opt.displayAlignment & Qt::AlignHorizontal_Mask ? opt.displayAlignment
                                                                                 : (Qt::AlignLeft | Qt::AlignVCenter);
    painter->drawText(r, int(align | Qt::AlignVCenter),
                      opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, r.width()));
    painter->restore();
}
