#pragma once

#include <QStyledItemDelegate>

// One group of the per-group settings: name with the owner and own-setting marks, what it
// answers and posts, and the buttons "单独设置" (no own setting) or "修改" and "删除".
class CInviteRoomSetItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum Button : int { kNone, kAdd, kModify, kDelete };

    explicit CInviteRoomSetItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    void SetHoverRow(int row) { m_hoverRow = row; }
    // Where the buttons of a row are drawn (rect is the row's rect).
    static QRect ButtonRect(const QRect& rect, bool isSetted, int button);
    static int ButtonAt(const QRect& rect, bool isSetted, const QPoint& pos);
    // The summary line of a group's setting.
    static QString SummaryText(const QModelIndex& index);

signals:
    void sgnCfgAddingClicked(QModelIndex index);
    void sgnCfgModifyingClicked(QModelIndex index);
    void sgnCfgDeletingClicked(QModelIndex index);

private:
    int m_hoverRow = -1;
};
