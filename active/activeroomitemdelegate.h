#pragma once

#include <hovertableitemdelegate.h>

#include <QPoint>
#include <QRect>

// Rows of the group summary table: the check box before the group name, the join and leave
// counts as links, the messages with their trend, and "详情   取消监控" (or "已退群") in the
// operation column. It only paints and hit-tests: what it shows comes from model roles.
class CActiveRoomItemDelegate : public CHoverTableItemDelegate
{
    Q_OBJECT

public:
    explicit CActiveRoomItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // A cell with a tool tip of its own (the trend's days) shows it; others as the base does.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where the links and the check box are drawn inside a cell.
    static QRect CheckRect(const QRect& cell);
    static QRect DetailRect(const QRect& cell, const QFontMetrics& fm);
    static QRect CancelRect(const QRect& cell, const QFontMetrics& fm);
    // The trend's place in the messages cell, left of the figure.
    static QRect TrendRect(const QRect& cell, const QFontMetrics& fm, const QString& figure);
    // The operation column's text for a group the user has left.
    static QString LeftText() { return QStringLiteral("已退群"); }
    static QColor LinkColor() { return QColor(0x3D, 0x71, 0xDD); }

signals:
    void sgnDetailClicked(QString strRoomWxid);
    void sgnCancelClicked(QString strRoomWxid);
    void sgnJoinCountClicked(QString strRoomWxid, QPoint point);
    void sgnLeaveCountClicked(QString strRoomWxid, QPoint point);
    void sgnCheckClicked(int iRow);
};
