#pragma once

#include <hovertableitemdelegate.h>

// Rows of the daily table: "取消监控" (or "已退群") as a link in the operation column.
class CActiveDailyItemDelegate : public CHoverTableItemDelegate
{
    Q_OBJECT

public:
    explicit CActiveDailyItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    static QRect CancelRect(const QRect& cell, const QFontMetrics& fm);

signals:
    void sgnCancelClicked(QString strRoomWxid);
};
