/*
 * Builds the page shown while no group is monitored: a title, a wrapped explanation and one
 * button, stacked and centred in a vertical layout. A click on the button is passed on as
 * sgnCfgRoomClicked, so the owner can open the group picker without reaching into this widget.
 */
#include "activenoroomwidget.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CActiveNoRoomWidget::CActiveNoRoomWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CActiveNoRoomWidget"));
    auto* layout = new QVBoxLayout(this);
    // The stretch of 2 above and 3 below sets the block a little above the vertical centre.
    layout->addStretch(2);
    auto* title = new QLabel(QStringLiteral("还没有监控的群"), this);
    title->setObjectName(QStringLiteral("labelEmptyTitle"));
    title->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(QStringLiteral("点击“设置监控群”选择要统计的群，之后这里会显示每个群的成员数、"
                                           "进群和退群人数、发言人数与发言次数。"),
                            this);
    text->setObjectName(QStringLiteral("labelEmptyText"));
    text->setAlignment(Qt::AlignCenter);
    // Word wrap lets the long text follow the page's width instead of widening the page.
    text->setWordWrap(true);
    m_btnCfgRoom = new QPushButton(QStringLiteral("设置监控群"), this);
    m_btnCfgRoom->setObjectName(QStringLiteral("btnNoRoomCfg"));
    m_btnCfgRoom->setCursor(Qt::PointingHandCursor);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(text);
    layout->addSpacing(16);
    layout->addWidget(m_btnCfgRoom, 0, Qt::AlignHCenter);
    layout->addStretch(3);
    connect(m_btnCfgRoom, &QPushButton::clicked, this, &CActiveNoRoomWidget::sgnCfgRoomClicked);
}
