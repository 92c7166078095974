/*
 * Tracks the row under the mouse, repaints when it changes and emits sgnHoverRowChanged. A value
 * of -1 means no row, for example over empty space or after the mouse leaves.
 */
#include "hovertableview.h"

#include <QHeaderView>
#include <QMouseEvent>

CHoverTableView::CHoverTableView(QWidget* parent) : QTableView(parent)
{
    // Needed so that mouseMoveEvent arrives even when no button is pressed.
    setMouseTracking(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setAlternatingRowColors(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(36);
    horizontalHeader()->setHighlightSections(false);
}

void CHoverTableView::mouseMoveEvent(QMouseEvent* event)
{
    SetHoverRow(indexAt(event->pos()).row());
    QTableView::mouseMoveEvent(event);
}

void CHoverTableView::leaveEvent(QEvent* event)
{
    SetHoverRow(-1);
    QTableView::leaveEvent(event);
}

void CHoverTableView::SetHoverRow(int row)
{
    if (row == m_hoverRow)
        return;
    m_hoverRow = row;
    // The whole viewport is repainted, since both the old and the new hovered row must change.
    viewport()->update();
    emit sgnHoverRowChanged(row);
}
