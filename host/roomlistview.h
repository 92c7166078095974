#pragma once

#include <QListView>

// The host's list of groups: picture and name per row, one row selected, hover marked, and a
// context menu that the owner fills (sgnContextMenu with the row under the mouse).
class CRoomListView : public QListView
{
    Q_OBJECT

public:
    explicit CRoomListView(QWidget* parent = nullptr);

signals:
    void sgnContextMenu(QModelIndex index, QPoint globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
