/*
 * Lays out the shared picker: the group list fills the body, and a foot bar below it holds a
 * stretch and the start button. The button's click goes to the subclass's OnStartClicked.
 * Subclasses add widgets to the bar through AddToFoot and store their feature type with
 * SetTypeValue.
 */
#include "roompickdlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <userlistwidget.h>

CRoomPickDlg::CRoomPickDlg(const QString& title, const QSize& size, const QString& startText, QWidget* parent)
    : CTDialog(parent)
{
    SetTitle(title);
    resize(size);
    auto* verticalLayout = new QVBoxLayout(BodyWidget());
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->setSpacing(0);

    m_listRoom = new CUserListWidget(BodyWidget());
    m_listRoom->setObjectName(QStringLiteral("listRoom"));
    // Stretch factor 1 gives the list all the height the foot bar does not need.
    verticalLayout->addWidget(m_listRoom, 1);

    m_frameFoot = new QFrame(BodyWidget());
    m_frameFoot->setObjectName(QStringLiteral("frameFoot"));
    m_footLayout = new QHBoxLayout(m_frameFoot);
    m_footLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_footLayout->setContentsMargins(16, 10, 16, 12);
    m_footLayout->addStretch(1);
    m_btnStart = new QPushButton(startText, m_frameFoot);
    m_btnStart->setObjectName(QStringLiteral("btnStart"));
    m_footLayout->addWidget(m_btnStart);
    verticalLayout->addWidget(m_frameFoot);

    m_listRoom->Init(CUserListWidget::kRoom, 259);
    m_listRoom->SetShowTableList();
    m_listRoom->SetExpandEnable(true);
    m_listRoom->ExpandRoomView(true);
    m_listRoom->ExpandUserView(false);
    connect(m_btnStart, &QPushButton::clicked, this, &CRoomPickDlg::OnStartClicked);
}

// Each call inserts just before the stretch, so added widgets line up left to right in call order:
// two calls give widget one, widget two, stretch, button.
void CRoomPickDlg::AddToFoot(QWidget* widget)
{
    // The stretch and the start button are the last two items.
    m_footLayout->insertWidget(m_footLayout->count() - 2, widget);
}

void CRoomPickDlg::SelectRoom(const QString& roomWxid)
{
    m_listRoom->SelectUser(roomWxid, CUserListWidget::kSelectAndShow);
    m_listRoom->Update();
    // Lets the subclass react to the new selection, for example CDeleteRoomDlg enabling its start
    // button.
    OnSelectionSet();
}

QStringList CRoomPickDlg::SelectedRooms() const
{
    return m_listRoom->GetSelectedUser(CUserListWidget::kRoom);
}
