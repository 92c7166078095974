#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Paints the rows of a CHoverTableView: a plain, hovered or selected background and the
// text in the matching colour. Pages derive it to draw links in some columns.
class CHoverTableItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CHoverTableItemDelegate(QObject* parent = nullptr);

    void SetColors(const QColor& text, const QColor& hoverBackground, const QColor& background);
    void SetSelectedColors(const QColor& text, const QColor& background);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A cell whose text does not fit shows the whole text as its tool tip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    // The row under the mouse of the view that owns the option's widget; -1 when none.
    static int HoverRow(const QStyleOptionViewItem& option);
    bool IsHovered(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    bool IsSelected(const QStyleOptionViewItem& option) const;
    // Background of the row in its state; also returns the text colour to use.
    QColor PaintBackground(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    QColor m_text{0x22, 0x23, 0x33};
    QColor m_hoverBackground{0xF1, 0xF5, 0xFD};
    QColor m_background{0xFF, 0xFF, 0xFF};
    QColor m_selectedText{0x22, 0x23, 0x33};
    QColor m_selectedBackground{0xE6, 0xEF, 0xFF};
};
