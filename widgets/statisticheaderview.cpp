/*
 * Paints the header sections of the statistics tables itself for table types 6 to 9. The static
 * Look turns table type, column, sort mark and check state into colours and icon paths, and
 * paintSection draws that. On the activity group table it also draws a select-all box and keeps
 * the box's rectangle for the hit test in mouseReleaseEvent. Sort marks are pulled per column from
 * a function the owner installs. In compact mode titles may split over two lines, and sizeHint
 * grows the header to fit them.
 */
#include "statisticheaderview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QStyleOptionHeader>

namespace {
const QString kImgs = QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/");
constexpr int kTextMargin = 10;
constexpr int kIconGap = 6;
constexpr int kCheckSize = 16;
constexpr int kSortIconWidth = 8;
constexpr int kSortIconHeight = 12;
constexpr int kCompactTextMargin = 4;
constexpr int kCompactIconGap = 3;

int TextMargin(bool compact)
{
    return compact ? kCompactTextMargin : kTextMargin;
}

int IconGap(bool compact)
{
    return compact ? kCompactIconGap : kIconGap;
}

QString Img(const char* name)
{
    return kImgs + QString::fromLatin1(name);
}

// The daily table (8) is not listed, so its sorted column gets the highlight fill but no arrows.
bool HasSortIcons(int tableType)
{
    return tableType == CStatisticHeaderView::kInviteTable || tableType == CStatisticHeaderView::kActiveRoomTable
           || tableType == CStatisticHeaderView::kActiveMemberTable;
}
} // namespace

CStatisticHeaderView::CStatisticHeaderView(int tableType, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_tableType(tableType)
{
    setDefaultSectionSize(40);
}

void CStatisticHeaderView::SetShowCheck(bool show)
{
    m_showCheck = show;
    // Only section 0 carries the box, so only it is repainted.
    updateSection(0);
}

void CStatisticHeaderView::SetCheckState(int state)
{
    m_checkState = state;
}

void CStatisticHeaderView::SetSortStateSource(SortStateSource source)
{
    m_sortSource = std::move(source);
    // Any column's mark may differ under the new source, so the whole viewport repaints.
    viewport()->update();
}

int CStatisticHeaderView::SortStateOf(int column) const
{
    return m_sortSource ? m_sortSource(column) : kNotSortable;
}

CStatisticHeaderView::SectionLook CStatisticHeaderView::Look(int tableType, int section, int sortMark, bool showCheck,
                                                             int checkState)
{
    SectionLook look;
    look.base = QColor(QStringLiteral("#FAFAFA"));
    // Only a column that is actually sorted is highlighted; kSortable (1) looks the same as
    // kNotSortable.
    const bool sortColumn = sortMark == kAscending || sortMark == kDescending;
    look.fill = QColor(sortColumn ? QStringLiteral("#E9EFFB") : QStringLiteral("#F2F2F2"));
    look.text = QColor(QStringLiteral("#2F333C"));
    look.alignment = Qt::AlignVCenter | Qt::AlignLeft;
    if (sortColumn && HasSortIcons(tableType)) {
        // Ascending lights the up arrow, descending the down arrow.
        const bool up = sortMark == kAscending;
        look.upIcon = up ? Img("btn_sort_up_enable.png") : Img("btn_sort_up_disable.png");
        look.downIcon = up ? Img("btn_sort_down_disable.png") : Img("btn_sort_down_enable.png");
    }
    // The box belongs only to the first column of the activity group table, and only while the
    // owner shows it.
    if (tableType == kActiveRoomTable && section == 0 && showCheck) {
        if (checkState == Qt::PartiallyChecked)
            look.checkIcon = Img("btn_check_part_16x16.png");
        else if (checkState == Qt::Checked)
            look.checkIcon = Img("btn_check_yes_16x16.png");
        else
            look.checkIcon = Img("btn_check_no_16x16.png");
    }
    return look;
}

void CStatisticHeaderView::SetCompact(bool compact)
{
    // Setting the same value returns early, so no new geometry is announced.
    if (m_compact == compact)
        return;
    m_compact = compact;
    // The table takes the header's new height from its size hint.
    emit geometriesChanged();
    viewport()->update();
}

QStringList CStatisticHeaderView::TitleLines(const QFontMetrics& fm, const QString& title, int width)
{
    // A title that fits, or has a single character, stays on one line; otherwise a five-character
    // title is cut at 3, giving lines of 3 and 2 characters.
    if (fm.horizontalAdvance(title) <= width || title.size() < 2)
        return {title, QString()};
    // Titles are a few Chinese characters: the first line takes the bigger half.
    const int cut = (title.size() + 1) / 2;
    return {title.left(cut), title.mid(cut)};
}

int CStatisticHeaderView::TitleWidth(const QFontMetrics& fm, const QString& title, bool compact)
{
    int text = fm.horizontalAdvance(title);
    if (compact) {
        // Width 0 forces the split for any title of two or more characters, so the compact width
        // is that of the longer half.
        const QStringList lines = TitleLines(fm, title, 0);
        text = qMax(fm.horizontalAdvance(lines.at(0)), fm.horizontalAdvance(lines.at(1)));
    }
    // A 60 px title needs 60 + 2×10 + 8 + 6 + 1 = 95 normally; in compact mode, with halves of 36
    // and 24 px, it needs 36 + 2×4 + 8 + 3 + 1 = 56.
    return text + 2 * TextMargin(compact) + kSortIconWidth + IconGap(compact) + 1;
}

QSize CStatisticHeaderView::sizeHint() const
{
    QSize hint = QHeaderView::sizeHint();
    if (m_compact)
        hint.setHeight(qMax(hint.height(), 2 * fontMetrics().lineSpacing() + 8));
    return hint;
}

void CStatisticHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (m_tableType < kInviteTable || m_tableType > kActiveMemberTable) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.text = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();

    const SectionLook look = Look(m_tableType, logicalIndex, SortStateOf(logicalIndex), m_showCheck, m_checkState);
    painter->fillRect(rect, look.base);
    // A one-pixel seam of the base colour separates neighbouring sections.
    painter->fillRect(rect.adjusted(0, 0, -1, -1), look.fill);

    const int margin = TextMargin(m_compact);
    const int gap = IconGap(m_compact);
    QRect textRect = rect.adjusted(margin, 0, -margin, 0);
    if (!look.checkIcon.isEmpty()) {
        // Over the rows' boxes, whichever the look.
        const QRect box(rect.left() + kTextMargin, rect.top() + (rect.height() - kCheckSize) / 2, kCheckSize, kCheckSize);
        painter->drawPixmap(box, QPixmap(look.checkIcon));
        m_checkRect = box;
        textRect.setLeft(box.right() + 1 + gap);
    } else if (logicalIndex == 0) {
        m_checkRect = QRect();
    }
    if (!look.upIcon.isEmpty()) {
        // The arrows take the right end of the text area, which then shrinks to end one gap before
        // them.
        const QRect icon(textRect.right() - kSortIconWidth + 1, rect.top() + (rect.height() - kSortIconHeight) / 2,
                         kSortIconWidth, kSortIconHeight);
        // Both arrows share one cell: the up arrow sits in its upper half, the down arrow below.
        painter->drawPixmap(icon, QPixmap(look.upIcon));
        painter->drawPixmap(icon, QPixmap(look.downIcon));
        textRect.setRight(icon.left() - gap);
    }
    painter->setPen(look.text);
    painter->setFont(font());
    // A column of figures keeps its title over the figures.
    Qt::Alignment alignment = look.alignment;
    const QVariant modelAlignment =
        model() ? model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole) : QVariant();
    // A horizontal alignment from the model's TextAlignmentRole replaces the left default, and
    // vertical centring is kept.
    if (modelAlignment.isValid() && (modelAlignment.toInt() & Qt::AlignHorizontal_Mask))
        alignment = Qt::Alignment(modelAlignment.toInt() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    const QFontMetrics fm = painter->fontMetrics();
    // Outside compact mode the second line is always empty, so a single elided line is drawn.
    const QStringList lines = m_compact ? TitleLines(fm, option.text, textRect.width()) : QStringList{option.text, QString()};
    if (lines.at(1).isEmpty()) {
        painter->drawText(textRect, static_cast<int>(alignment), fm.elidedText(option.text, Qt::ElideRight, textRect.width()));
    } else {
        const int horizontal = static_cast<int>(alignment & Qt::AlignHorizontal_Mask);
        // The upper line is bottom-aligned in a band ending at middle, and the lower one
        // top-aligned in a band starting there, so the pair is centred on the text area.
        const int middle = textRect.center().y() + 1;
        QRect upper(textRect.left(), middle - fm.lineSpacing(), textRect.width(), fm.lineSpacing());
        QRect lower(textRect.left(), middle, textRect.width(), fm.lineSpacing());
        painter->drawText(upper, horizontal | Qt::AlignBottom, fm.elidedText(lines.at(0), Qt::ElideRight, upper.width()));
        painter->drawText(lower, horizontal | Qt::AlignTop, fm.elidedText(lines.at(1), Qt::ElideRight, lower.width()));
    }
    painter->restore();
}

void CStatisticHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    // The click counts only in the first section and inside the box as last drawn.
    if (m_tableType == kActiveRoomTable && m_showCheck && logicalIndexAt(event->pos()) == 0
        && m_checkRect.contains(event->pos())) {
        // A partly checked box unchecks, like a checked one.
        m_checkState = m_checkState == Qt::Unchecked ? Qt::Checked : Qt::Unchecked;
        updateSection(0);
        emit sgnSelectAllChecked(m_checkState == Qt::Checked);
    }
    // The base class still gets the release, so section clicks keep their default handling.
    QHeaderView::mouseReleaseEvent(event);
}
