#pragma once

#include <QStyledItemDelegate>

// Draws the rank table: the first three ranks as medals, counts centred, and the count of
// invited people as a link that opens the list of invitees (sgnClickItem).
class InviteRecordDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit InviteRecordDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The columns whose figure opens the invitee list.
    static bool IsLinkColumn(int column);

signals:
    void sgnClickItem(QString wxid, QString strName, QPoint pos, int iRowIndex);
};
