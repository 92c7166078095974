#include "activejoinmemberitemdelegate.h"

#include <QPainter>
#include <userlistview.h>
#include <zuduvivo.h>

bool CActiveJoinMemberItemDelegate::HasLeft(const QString& roomWxid, const QString& memberWxid)
{
    return !ZUdUvivo::Instance()->RoomInfo(roomWxid).MemberList().contains(memberWxid);
}

QSize CActiveJoinMemberItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(option)
    Q_UNUSED(index)
    return QSize(200, 40);
}

void CActiveJoinMemberItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, QColor(0xF1, 0xF5, 0xFD));
    const QRect r = option.rect.adjusted(12, 6, -10, -6);
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    const QRect head(r.left(), r.center().y() - 14, 28, 28);
    icon.paint(painter, head);
    const QString room = index.data(CUserListView::kRoleRoomId).toString();
    const QString wxid = index.data(CUserListView::kRoleWxid).toString();
    QRect textRect(head.right() + 8, r.top(), r.right() - head.right() - 8, r.height());
    if (HasLeft(room, wxid)) {
        QFont small = option.font;
        small.setPixelSize(11);
        const QFontMetrics fm(small);
        const int w = fm.horizontalAdvance(LeftText()) + 10;
        const QRect badge(r.right() - w + 1, r.center().y() - 9, w, 18);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0xFF, 0xF9, 0xE0));
        painter->drawRoundedRect(badge, 3, 3);
        painter->setFont(small);
        painter->setPen(QColor(0xEF, 0x95, 0x39));
        painter->drawText(badge, Qt::AlignCenter, LeftText());
        textRect.setRight(badge.left() - 6);
    }
    painter->setFont(option.font);
    painter->setPen(QColor(0x22, 0x23, 0x33));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(option.font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                           textRect.width()));
    painter->restore();
}
