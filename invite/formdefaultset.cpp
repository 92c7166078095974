/*
 * Base dialog for editing one part of the default invitation setting. SetEditor lays out the
 * editor above a save button and loads the default setting into it; it is separate from the
 * constructor because LoadEditor is virtual and a subclass must first have created its editor.
 * Saving validates, lets the subclass write the setting and return the old values, uploads them,
 * and closes; a failed upload reloads the editor.
 */
#include "formdefaultset.h"

#include "config/inviteroomset.h"
#include "config/plugincfgmgr.h"
#include "server/logicmgr.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <zuduvivo.h>

CFormDefaultSet::CFormDefaultSet(const QString& title, QWidget* parent) : CTDialog(parent)
{
    SetTitle(title);
    // Fixed size: the editor stretches within it rather than resizing the dialog.
    setFixedSize(596, 447);
}

void CFormDefaultSet::SetEditor(QWidget* editor, bool saveOnEnter)
{
    auto* layout = new QVBoxLayout(BodyWidget());
    layout->setContentsMargins(28, 20, 28, 20);
    layout->setSpacing(12);
    // Stretch 1 gives the editor all height not taken by the button row.
    layout->addWidget(editor, 1);

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    m_btnSave = new QPushButton(QStringLiteral("保存"), BodyWidget());
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnSave->setCursor(Qt::PointingHandCursor);
    // False for editors where Enter must insert a new line instead of saving.
    m_btnSave->setDefault(saveOnEnter);
    foot->addWidget(m_btnSave);
    layout->addLayout(foot);

    connect(m_btnSave, &QPushButton::clicked, this, &CFormDefaultSet::OnSaveClicked);
    // Connected to the shared facade, so any failed settings upload while this dialog exists
    // reaches it.
    connect(CLogicMgr::Instance(), &CLogicMgr::sgnSetPluginCfgFailed, this, &CFormDefaultSet::OnSetPluginCfgFailed);
    LoadEditor(CPluginCfgMgr::Instance()->GetDefaultRoomSet());
}

void CFormDefaultSet::OnSaveClicked()
{
    // An invalid editor keeps the dialog open with nothing written.
    if (!IsEditorValid())
        return;
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    // StoreEditor must run before the upload so the previous values are on hand for the facade to
    // restore.
    const QMap<QString, QString> previous = StoreEditor(cfg, cfg->GetDefaultRoomSet());
    CLogicMgr::Instance()->SetPluginCfg(true, previous);
    // Closes right away; the dialog does not wait for the server's answer.
    accept();
}

// The facade has put the previous values back; show them again.
void CFormDefaultSet::OnSetPluginCfgFailed()
{
    ZUdUvivo::Instance()->ShowTipMsg(QStringLiteral("设置模块功能参数时失败，请检查网络"), 1, this);
    // Reads the default setting again so the editor shows the restored values.
    LoadEditor(CPluginCfgMgr::Instance()->GetDefaultRoomSet());
}
