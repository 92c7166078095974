/*
 * Builds the empty-state panel for when there is no invitation data: a picture, a title, a wrapped
 * hint and a refresh button, centred between stretches. The button's click is forwarded as
 * sgnRefreshClicked, and the object names let a style sheet target each part.
 */
#include "invitenodatawidget.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CInviteNoDataWidget::CInviteNoDataWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CInviteNoDataWidget"));
    // A plain QWidget subclass needs this to paint a style sheet background.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    // The stretch factors 2 above and 3 below place the content a little above the vertical
    // centre.
    layout->addStretch(2);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("labelNoDataPicture"));
    picture->setPixmap(QPixmap(QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/img_no_data.png")));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    auto* title = new QLabel(QStringLiteral("暂无邀请数据"), this);
    title->setObjectName(QStringLiteral("labelEmptyTitle"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* text = new QLabel(QStringLiteral("群成员邀请好友进群后，这里会显示邀请排行；点击刷新可以立即查询"), this);
    text->setObjectName(QStringLiteral("labelEmptyText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* refresh = new QPushButton(QStringLiteral("刷新"), this);
    refresh->setObjectName(QStringLiteral("pbtnNoDataRefresh"));
    refresh->setCursor(Qt::PointingHandCursor);
    layout->addWidget(refresh, 0, Qt::AlignCenter);
    layout->addStretch(3);
    connect(refresh, &QPushButton::clicked, this, &CInviteNoDataWidget::sgnRefreshClicked);
}
