#include "deleteroomdlg.h"

#include "config/configconstants.h"
#include "server/logicmgr.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <userlistwidget.h>
#include <zuduvivo.h>

using namespace ConfigConstants;

CDeleteRoomDlg::CDeleteRoomDlg(int type, QWidget* parent) : CTDialog(parent)
{
    SetTitle(QStringLiteral("批量删除群"));
    resize(420, 520);
    auto* verticalLayout = new QVBoxLayout(BodyWidget());
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->setSpacing(0);

    m_listRoom = new CUserListWidget(BodyWidget());
    m_listRoom->setObjectName(QStringLiteral("listRoom"));
    verticalLayout->addWidget(m_listRoom, 1);

    m_frameFoot = new QFrame(BodyWidget());
    m_frameFoot->setObjectName(QStringLiteral("frameFoot"));
    auto* horizontalLayout = new QHBoxLayout(m_frameFoot);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(16, 10, 16, 12);
    horizontalLayout->addStretch(1);
    m_btnStart = new QPushButton(QStringLiteral("开始删除"), m_frameFoot);
    m_btnStart->setObjectName(QStringLiteral("btnStart"));
    horizontalLayout->addWidget(m_btnStart);
    verticalLayout->addWidget(m_frameFoot);

    m_listRoom->Init(CUserListWidget::kRoom, 259);
    m_listRoom->SetShowTableList();
    m_listRoom->SetExpandEnable(true);
    m_listRoom->ExpandRoomView(true);
    m_listRoom->ExpandUserView(false);
    connect(m_btnStart, &QPushButton::clicked, this, &CDeleteRoomDlg::OnStartClicked);

    SetType(type);
}

void CDeleteRoomDlg::SetType(int type)
{
    m_type = type;
    m_listRoom->SetShowRooms(RoomListOf(type));
    m_listRoom->SearchUser(QString());
}

void CDeleteRoomDlg::SelectRoom(const QString& roomWxid)
{
    m_listRoom->SelectUser(roomWxid, CUserListWidget::kSelectAndShow);
    m_listRoom->Update();
}

QStringList CDeleteRoomDlg::SelectedRooms() const
{
    return m_listRoom->GetSelectedUser(CUserListWidget::kRoom);
}

void CDeleteRoomDlg::OnStartClicked()
{
    const QStringList selection = SelectedRooms();
    if (selection.isEmpty()) {
        ZUdUvivo::Instance()->ShowTipMsg(QStringLiteral("请先选择将要批量删除的群聊"), 1, this);
        accept();
        return;
    }
    if (m_type == kActiveRooms)
        CLogicMgr::Instance()->DelKboActiveRooms(selection);
    accept();
}
