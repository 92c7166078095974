/*
 * Edits the default command of the default invitation setting inside the shared save dialog. The
 * constructor creates the command editor and hands it to SetEditor, which loads the default
 * setting; the overrides then validate the editor, load it, and on save snapshot the previous
 * command fields before overwriting them.
 */
#include "formcommand.h"

#include "config/inviteroomset.h"
#include "invitewidgetcommand.h"

namespace {
// Settings values are strings, so flags travel as "1" or "0".
QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

CFormCommand::CFormCommand(QWidget* parent) : CFormDefaultSet(QStringLiteral("设置默认邀请的口令"), parent)
{
    // Created on the dialog body before SetEditor, which places it and loads it.
    m_editor = new CInviteWidgetCommand(BodyWidget());
    m_editor->setObjectName(QStringLiteral("widgetCommand"));
    // True: Enter in this editor triggers the default save button.
    SetEditor(m_editor, true);
}

int CFormCommand::Open(QWidget* parent)
{
    // A stack dialog; exec blocks until the user closes or saves it.
    CFormCommand dlg(parent);
    return dlg.exec();
}

bool CFormCommand::IsEditorValid()
{
    return m_editor->IsValid(true);
}

void CFormCommand::LoadEditor(CInviteRoomSet* def)
{
    m_editor->Load(def);
}

QMap<QString, QString> CFormCommand::StoreEditor(CPluginCfgMgr*, CInviteRoomSet* def)
{
    // The four keys are recorded before the setting is overwritten, so they still hold the old
    // values.
    QMap<QString, QString> previous;
    previous.insert(QStringLiteral("default_command_value"), def->command_value);
    previous.insert(QStringLiteral("default_command_is_rank_no"), Flag(def->command_data_is_rank_no));
    previous.insert(QStringLiteral("default_command_is_total_count"), Flag(def->command_data_is_total_count));
    previous.insert(QStringLiteral("default_command_is_valid_count"), Flag(def->command_data_is_valid_count));

    // The editor's command and its three figure flags replace the default setting's fields.
    def->command_value = m_editor->Command();
    def->command_data_is_rank_no = m_editor->DataIsRankNo();
    def->command_data_is_total_count = m_editor->DataIsTotalCount();
    def->command_data_is_valid_count = m_editor->DataIsValidCount();
    return previous;
}
