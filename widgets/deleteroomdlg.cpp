/*
 * Lets the user pick groups for one feature type and, for the activity rooms, asks for
 * confirmation before the logic manager deletes them. The start button follows the selection in
 * two ways: the list's selection signal covers clicks, and OnSelectionSet covers selections made
 * in code.
 */
#include "deleteroomdlg.h"

#include "config/configconstants.h"
#include "server/logicmgr.h"

#include <QPushButton>
#include <messagebox.h>
#include <userlistwidget.h>
#include <zuduvivo.h>

using namespace ConfigConstants;

CDeleteRoomDlg::CDeleteRoomDlg(int type, QWidget* parent)
    : CRoomPickDlg(QStringLiteral("批量删除群"), QSize(420, 520), QStringLiteral("开始删除"), parent)
{
    // Nothing chosen, nothing to start.
    connect(RoomList(), &CUserListWidget::sgnSelectionChanged, this,
            [this](int count) { StartButton()->setEnabled(count > 0); });
    // SetType also refreshes the button, so it starts disabled when nothing is preselected.
    SetType(type);
}

void CDeleteRoomDlg::SetType(int type)
{
    SetTypeValue(type);
    RoomList()->SetShowRooms(RoomListOf(type));
    RoomList()->SearchUser(QString());
    OnSelectionSet();
}

void CDeleteRoomDlg::OnSelectionSet()
{
    StartButton()->setEnabled(!SelectedRooms().isEmpty());
}

void CDeleteRoomDlg::OnStartClicked()
{
    const QStringList selection = SelectedRooms();
    if (selection.isEmpty()) {
        ZUdUvivo::Instance()->ShowTipMsg(QStringLiteral("请先选择将要批量删除的群聊"), 1, this);
        // With nothing selected the tip is shown and the dialog still closes.
        accept();
        return;
    }
    if (Type() == kActiveRooms) {
        // Deleting clears the groups' history on the server, so it is asked first, as the
        // single cancel does.
        const QString text = QStringLiteral("确定删除选中的%1个群吗？删除后将清空这些群的历史记录。").arg(selection.size());
        if (CMessageBox::question(this, QStringLiteral("批量删除群"), text) != QMessageBox::Yes)
            return;
        CLogicMgr::Instance()->DelKboActiveRooms(selection);
    }
    accept();
}
