/*
 * Lays out three groups of child widgets in one grid and moves them whenever the bar is resized.
 * The constructor gives each group a box widget with a horizontal layout, and callers fill those
 * layouts. On each resize, LinesFor works out how many lines the new width needs, and Arrange
 * re-places the boxes only when that count changes. minimumSizeHint reports the three-line width,
 * so the bar can shrink until each group sits alone.
 */
#include "wrapbar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>

namespace {
constexpr int kSpacing = 8;
}

CWrapBar::CWrapBar(QWidget* parent) : QFrame(parent)
{
    m_grid = new QGridLayout(this);
    m_grid->setHorizontalSpacing(kSpacing);
    m_grid->setVerticalSpacing(6);
    QHBoxLayout** rows[3] = {&m_leading, &m_middle, &m_trailing};
    for (int i = 0; i < 3; ++i) {
        m_boxes[i] = new QWidget(this);
        *rows[i] = new QHBoxLayout(m_boxes[i]);
        (*rows[i])->setContentsMargins(0, 0, 0, 0);
        (*rows[i])->setSpacing(kSpacing);
    }
    // m_lines starts at 0, so this first call always places the boxes, on one line.
    Arrange(1);
}

void CWrapBar::SetContentsMargins(int left, int top, int right, int bottom)
{
    m_grid->setContentsMargins(left, top, right, bottom);
}

QSize CWrapBar::minimumSizeHint() const
{
    // Three lines at the narrowest: as wide as the widest group.
    int width = 0;
    for (QWidget* box : m_boxes)
        width = qMax(width, box->minimumSizeHint().width());
    const QMargins margins = m_grid->contentsMargins();
    return QSize(width + margins.left() + margins.right(), QFrame::minimumSizeHint().height());
}

int CWrapBar::LinesFor(int width) const
{
    const QMargins margins = m_grid->contentsMargins();
    const int room = width - margins.left() - margins.right();
    const int leading = m_boxes[0]->minimumSizeHint().width();
    const int middle = m_boxes[1]->minimumSizeHint().width();
    const int trailing = m_boxes[2]->minimumSizeHint().width();
    // With zero margins and groups 200, 150 and 100 wide, one line needs 466. At width 400,
    // leading plus trailing need only 308 and middle fits alone, giving 2.
    if (leading + middle + trailing + 2 * kSpacing <= room)
        return 1;
    if (leading + trailing + kSpacing <= room && middle <= room)
        return 2;
    return 3;
}

void CWrapBar::Arrange(int lines)
{
    if (lines == m_lines)
        return;
    m_lines = lines;
    for (QWidget* box : m_boxes)
        m_grid->removeWidget(box);
    // Clears the stretch that the one-line layout left on column 2.
    for (int column = 0; column < 3; ++column)
        m_grid->setColumnStretch(column, 0);
    if (lines == 1) {
        // leading, middle, room, trailing
        m_grid->addWidget(m_boxes[0], 0, 0);
        m_grid->addWidget(m_boxes[1], 0, 1);
        m_grid->addWidget(m_boxes[2], 0, 3, Qt::AlignRight);
        // Empty column 2 takes the spare width, pushing the trailing group to the right edge.
        m_grid->setColumnStretch(2, 1);
    } else if (lines == 2) {
        m_grid->addWidget(m_boxes[0], 0, 0, 1, 2, Qt::AlignLeft);
        m_grid->addWidget(m_boxes[2], 0, 2, 1, 2, Qt::AlignRight);
        m_grid->addWidget(m_boxes[1], 1, 0, 1, 4, Qt::AlignLeft);
    } else {
        m_grid->addWidget(m_boxes[0], 0, 0, 1, 4, Qt::AlignLeft);
        m_grid->addWidget(m_boxes[1], 1, 0, 1, 4, Qt::AlignLeft);
        m_grid->addWidget(m_boxes[2], 2, 0, 1, 4, Qt::AlignRight);
    }
    // The height changes with the line count, so the parent layout must read the hints again.
    updateGeometry();
}

void CWrapBar::resizeEvent(QResizeEvent* event)
{
    Arrange(LinesFor(event->size().width()));
    QFrame::resizeEvent(event);
}
