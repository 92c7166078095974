#include "activejoinmemberframe.h"

#include "activejoinmemberitemdelegate.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <userlistview.h>
#include <zuduvivo.h>

CActiveJoinMemberFrame::CActiveJoinMemberFrame(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("CActiveJoinMemberFrame"));
    setFixedSize(206, 615);
    setStyleSheet(QStringLiteral("QFrame#CActiveJoinMemberFrame{background:#ffffff;border:1px solid #d8dbe2;}"
                                 "QLabel#labelJoinTitle{color:#4a4d5c;padding:8px 12px;"
                                 "border-bottom:1px solid #eef0f3;}"
                                 "QListView{border:none;background:#ffffff;}"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labelJoinTitle"));
    layout->addWidget(m_labelTitle);
    m_userListView = new CUserListView(this);
    m_userListView->setObjectName(QStringLiteral("userListView"));
    m_delegate = new CActiveJoinMemberItemDelegate(m_userListView);
    m_userListView->setItemDelegate(m_delegate);
    layout->addWidget(m_userListView, 1);
}

void CActiveJoinMemberFrame::SetMembers(const QString& roomWxid, const QSet<QString>& members)
{
    m_roomWxid = roomWxid;
    QStringList ids(members.cbegin(), members.cend());
    // Members still in the group first, then by name, so the list reads the same every time.
    ZUdUvivo* host = ZUdUvivo::Instance();
    std::sort(ids.begin(), ids.end(), [&](const QString& a, const QString& b) {
        const bool leftA = CActiveJoinMemberItemDelegate::HasLeft(roomWxid, a);
        const bool leftB = CActiveJoinMemberItemDelegate::HasLeft(roomWxid, b);
        if (leftA != leftB)
            return !leftA;
        return host->NickName(a, roomWxid).localeAwareCompare(host->NickName(b, roomWxid)) < 0;
    });
    m_userListView->SetUsers(roomWxid, ids);
    m_labelTitle->setText(QStringLiteral("进群成员（%1）").arg(ids.size()));
}

void CActiveJoinMemberFrame::OnKboActiveEnterQueryed(QString strRoomWxid, QSet<QString> listMembers)
{
    SetMembers(strRoomWxid, listMembers);
}

void CActiveJoinMemberFrame::PopupAt(const QPoint& globalPos)
{
    QPoint pos = globalPos + QPoint(4, 4);
    if (QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect avail = screen->availableGeometry();
        pos.setX(qBound(avail.left(), pos.x(), avail.right() - width()));
        pos.setY(qBound(avail.top(), pos.y(), qMax(avail.top(), avail.bottom() - height())));
    }
    move(pos);
    show();
}
