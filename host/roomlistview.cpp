/*
 * Sets up the look of the group list and turns right-clicks on a row into sgnContextMenu.
 */
#include "roomlistview.h"

#include <QContextMenuEvent>

CRoomListView::CRoomListView(QWidget* parent) : QListView(parent)
{
    setObjectName(QStringLiteral("roomListView"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(28, 28));
    // With uniform sizes the view sizes every row from a single one.
    setUniformItemSizes(true);
    setMouseTracking(true);
    setSpacing(1);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void CRoomListView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    // A right-click on empty space below the rows emits nothing.
    if (index.isValid())
        emit sgnContextMenu(index, event->globalPos());
}
