#include "deleteroomdlg.h"

#include "config/configconstants.h"
#include "server/logicmgr.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <messagebox.h>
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
    // Nothing chosen, nothing to start.
    connect(m_listRoom, &CUserListWidget::sgnSelectionChanged, this,
            [this](int count) { m_btnStart->setEnabled(count > 0); });

    SetType(type);
}

void CDeleteRoomDlg::SetType(int type)
{
    m_type = type;
    m_listRoom->SetShowRooms(RoomListOf(type));
    m_listRoom->SearchUser(QString());
    m_btnStart->setEnabled(!SelectedRooms().isEmpty());
}

void CDeleteRoomDlg::SelectRoom(const QString& roomWxid)
{
    m_listRoom->SelectUser(roomWxid, CUserListWidget::kSelectAndShow);
    m_listRoom->Update();
    m_btnStart->setEnabled(!SelectedRooms().isEmpty());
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
    if (m_type == kActiveRooms) {
        // Deleting clears the groups' history on the server, so it is asked first, as the
        // single cancel does.
        const QString text = QStringLiteral("确定删除选中的%1个群吗？删除后将清空这些群的历史记录。").arg(selection.size());
        if (CMessageBox::question(this, QStringLiteral("批量删除群"), text) != QMessageBox::Yes)
            return;
        CLogicMgr::Instance()->DelKboActiveRooms(selection);
    }
    accept();
}
