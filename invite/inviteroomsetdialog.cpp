/*
 * Edits one group's own command and encouragement in a two-tab dialog. The constructor fills both
 * editors from the group's record when it has its own setting, and from the default record
 * otherwise. Save finds or creates the group's record and copies its current fields into a map. It
 * then either clears the record back to no own setting (after confirmation, when both editors are
 * empty) or writes the editors' values. Finally it hands the map to CLogicMgr::SetPluginCfg and
 * closes; a failed update only shows a tip on the parent.
 */
#include "inviteroomsetdialog.h"

#include "config/inviteroomset.h"
#include "config/plugincfgmgr.h"
#include "invitewidgetcommand.h"
#include "invitewidgetencourage.h"
#include "server/logicmgr.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <messagebox.h>
#include <zuduvivo.h>

namespace {
// Encodes a flag as "1" or "0" for the string map of previous values.
QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
// Encouragement delay in seconds written into a record whose own setting is deleted.
constexpr int kDefaultDelay = 5;
}

CInviteRoomSetDialog::CInviteRoomSetDialog(const QString& roomWxid, QWidget* parent)
    : CTDialog(parent), m_roomWxid(roomWxid)
{
    setObjectName(QStringLiteral("CInviteRoomSetDialog"));
    const QString name = ZUdUvivo::Instance()->NickName(roomWxid, QString());
    SetTitle(name.isEmpty() ? QStringLiteral("单群设置") : QStringLiteral("单群设置【%1】").arg(name));
    resize(540, 560);
    auto* layout = new QVBoxLayout(BodyWidget());
    layout->setContentsMargins(20, 12, 20, 16);
    layout->setSpacing(12);
    m_tabs = new QTabWidget(BodyWidget());
    m_tabs->setObjectName(QStringLiteral("tabWidgetRoomSet"));
    m_command = new CInviteWidgetCommand(m_tabs);
    m_encourage = new CInviteWidgetEncourage(m_tabs);
    m_tabs->addTab(m_command, QStringLiteral("口令查询"));
    m_tabs->addTab(m_encourage, QStringLiteral("鼓励语"));
    layout->addWidget(m_tabs, 1);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    m_btnSave = new QPushButton(QStringLiteral("保存"), BodyWidget());
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    foot->addWidget(m_btnSave);
    layout->addLayout(foot);

    // A group without its own setting opens with what it follows now: the default record.
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    const CInviteRoomSet* set = cfg->FindRoomSet(roomWxid);
    // A record that exists but has room_is_setted false is treated like no record, so the editors
    // show the default instead of leftover values.
    const CInviteRoomSet* source = set && set->room_is_setted ? set : cfg->GetDefaultRoomSet();
    m_command->Load(source);
    m_encourage->Load(source);
    connect(m_btnSave, &QPushButton::clicked, this, &CInviteRoomSetDialog::OnSaveClicked);
    // The dialog listens for failures of the configuration update its Save sends.
    connect(CLogicMgr::Instance(), &CLogicMgr::sgnSetPluginCfgFailed, this, &CInviteRoomSetDialog::OnSetPluginCfgFailed);
}

void CInviteRoomSetDialog::OnSaveClicked()
{
    CInviteRoomSet* set = CPluginCfgMgr::Instance()->FindRoomSet(m_roomWxid);
    // The group's record is created on its first save; if that still gives null, Save does nothing
    // and the dialog stays open.
    if (!set)
        set = CPluginCfgMgr::Instance()->AddInviteRoom(m_roomWxid);
    if (!set)
        return;
    // A typed command is kept also when no reply line is checked (the reply is then the
    // header alone): only two empty editors mean the group's own setting goes.
    const QString command = m_command->Command();
    // This result decides both the delete case and encourage_is_open below.
    const bool encourageValid = m_encourage->IsValid(false);
    // Filled with every field before anything changes, so SetPluginCfg gets the record's state as
    // it was.
    QMap<QString, QString> previous;
    // The restore finds the record by its group.
    previous.insert(QStringLiteral("invite_room_wxid"), m_roomWxid);
    previous.insert(QStringLiteral("invite_room_command_is_open"), Flag(set->command_is_open));
    previous.insert(QStringLiteral("invite_room_command_value"), set->command_value);
    previous.insert(QStringLiteral("invite_room_command_is_rank_no"), Flag(set->command_data_is_rank_no));
    previous.insert(QStringLiteral("invite_room_command_is_total_count"), Flag(set->command_data_is_total_count));
    previous.insert(QStringLiteral("invite_room_command_is_valid_count"), Flag(set->command_data_is_valid_count));
    previous.insert(QStringLiteral("invite_room_encourage_is_open"), Flag(set->encourage_is_open));
    previous.insert(QStringLiteral("invite_room_encourage_value"), set->encourage_value);
    previous.insert(QStringLiteral("invite_room_encourage_delay"), QString::number(set->encourage_delay_seconds));
    previous.insert(QStringLiteral("invite_room_is_setted"), Flag(set->room_is_setted));

    // Example: an empty command and an invalid encouragement ask to delete; answering anything but
    // Yes leaves the record untouched and the dialog open.
    if (command.isEmpty() && !encourageValid) {
        if (CMessageBox::question(this, QStringLiteral("删除提示"), QStringLiteral("口令和鼓励语都为空，是否删除该群设置？"))
            != QMessageBox::Yes)
            return;
        set->command_is_open = false;
        set->command_value.clear();
        set->command_data_is_rank_no = false;
        set->command_data_is_total_count = false;
        set->command_data_is_valid_count = false;
        set->encourage_is_open = false;
        set->encourage_value.clear();
        set->encourage_delay_seconds = kDefaultDelay;
        set->room_is_setted = false;
    } else {
        set->command_value = command;
        // An empty command with valid encouragement keeps the group's own setting, with the
        // command switched off.
        set->command_is_open = !command.isEmpty();
        set->command_data_is_rank_no = m_command->DataIsRankNo();
        set->command_data_is_total_count = m_command->DataIsTotalCount();
        set->command_data_is_valid_count = m_command->DataIsValidCount();
        set->encourage_value = encourageValid ? m_encourage->Text() : QString();
        set->encourage_is_open = encourageValid;
        set->encourage_delay_seconds = m_encourage->Delay();
        set->room_is_setted = true;
    }
    // The record has already been changed in place; previous carries the values to go back to.
    CLogicMgr::Instance()->SetPluginCfg(true, previous);
    // The dialog closes right after the request is sent.
    accept();
}

void CInviteRoomSetDialog::OnSetPluginCfgFailed()
{
    // The tip goes to the parent widget rather than to the dialog itself.
    ZUdUvivo::Instance()->ShowTipMsg(QStringLiteral("设置模块功能参数时失败，请检查网络"), 1, parentWidget());
}
