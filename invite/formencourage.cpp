/*
 * Edits the default encouragement text and its delay inside the shared save dialog. Storing
 * records the previous text and delay, writes the editor's values into the default setting, and
 * copies the delay to every group that follows the default.
 */
#include "formencourage.h"

#include "config/inviteroomset.h"
#include "config/plugincfgmgr.h"
#include "invitewidgetencourage.h"

CFormEncourage::CFormEncourage(QWidget* parent) : CFormDefaultSet(QStringLiteral("设置默认邀请的鼓励语"), parent)
{
    // Created on the dialog body before SetEditor, which places it and loads the default setting.
    m_editor = new CInviteWidgetEncourage(BodyWidget());
    m_editor->setObjectName(QStringLiteral("widgetEncourage"));
    // The text is multi-line: Enter starts a new line there, it does not save.
    SetEditor(m_editor, false);
}

int CFormEncourage::Open(QWidget* parent)
{
    CFormEncourage dlg(parent);
    return dlg.exec();
}

bool CFormEncourage::IsEditorValid()
{
    return m_editor->IsValid(true);
}

void CFormEncourage::LoadEditor(CInviteRoomSet* def)
{
    m_editor->Load(def);
}

QMap<QString, QString> CFormEncourage::StoreEditor(CPluginCfgMgr* cfg, CInviteRoomSet* def)
{
    // Read once and reused for the default and for every following group.
    const int delay = m_editor->Delay();
    QMap<QString, QString> previous;
    // The old text and delay are captured before the default setting is changed.
    previous.insert(QStringLiteral("default_encourage_value"), def->encourage_value);
    previous.insert(QStringLiteral("default_encourage_delay"), QString::number(def->encourage_delay_seconds));

    def->encourage_value = m_editor->Text();
    def->encourage_delay_seconds = delay;
    // Groups that follow the default setting follow its delay too.
    for (CInviteRoomSet* set : cfg->RoomSetList()) {
        // A group follows the default when it is not the default itself, has no settings of its
        // own and names a group id.
        if (set != def && !set->is_default_set && !set->room_is_setted && !set->room_wxid.isEmpty())
            set->encourage_delay_seconds = delay;
    }
    return previous;
}
