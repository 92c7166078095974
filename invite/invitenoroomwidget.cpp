/*
 * Builds the placeholder the invitation tab shows before any group is monitored. It stacks a
 * picture, then a line of text followed by a button, then a wrapped hint. Stretches weighted 2
 * above and 3 below hold the block slightly above the centre. Clicking the button opens the room
 * selection dialog; the widget emits nothing and keeps no result.
 */
#include "invitenoroomwidget.h"

#include "widgets/selectroomdlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CInviteNoRoomWidget::CInviteNoRoomWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CInviteNoRoomWidget"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(2);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("labelNoRoomPicture"));
    picture->setPixmap(QPixmap(QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/img_no_room.png")));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    layout->addSpacing(16);
    // Stretches on both sides centre the text and the button together as one group.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* text = new QLabel(QStringLiteral("暂无监控群，请先"), this);
    text->setObjectName(QStringLiteral("labelNoRoom"));
    row->addWidget(text);
    m_btnSelectRoom = new QPushButton(QStringLiteral("设置监控群"), this);
    m_btnSelectRoom->setObjectName(QStringLiteral("pbtnSelectRoom"));
    m_btnSelectRoom->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_btnSelectRoom);
    row->addStretch(1);
    layout->addLayout(row);
    auto* hint = new QLabel(QStringLiteral("选好要统计邀请的群后，这里会列出谁拉了多少人进群，并可设置口令查询和鼓励语"), this);
    hint->setObjectName(QStringLiteral("labelNoRoomHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addStretch(3);
    connect(m_btnSelectRoom, &QPushButton::clicked, this, &CInviteNoRoomWidget::OnBtnSelectRoom);
}

void CInviteNoRoomWidget::OnBtnSelectRoom()
{
    CSelectRoomDlg dlg(3, this);
    dlg.exec();
}
