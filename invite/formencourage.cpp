#include "formencourage.h"

#include "config/inviteroomset.h"
#include "config/plugincfgmgr.h"
#include "invitewidgetencourage.h"
#include "server/logicmgr.h"

#include <QHBoxLayout>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>
#include <zuduvivo.h>

CFormEncourage::CFormEncourage(QWidget* parent) : CTDialog(parent)
{
    SetTitle(QStringLiteral("设置默认邀请的鼓励语"));
    setFixedSize(596, 447);

    auto* layout = new QVBoxLayout(BodyWidget());
    layout->setContentsMargins(28, 20, 28, 20);
    layout->setSpacing(12);
    m_editor = new CInviteWidgetEncourage(BodyWidget());
    m_editor->setObjectName(QStringLiteral("widgetEncourage"));
    layout->addWidget(m_editor, 1);

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    m_btnSave = new QPushButton(QStringLiteral("保存"), BodyWidget());
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnSave->setCursor(Qt::PointingHandCursor);
    foot->addWidget(m_btnSave);
    layout->addLayout(foot);

    connect(m_btnSave, &QPushButton::clicked, this, &CFormEncourage::OnSaveClicked);
    connect(CLogicMgr::Instance(), &CLogicMgr::sgnSetPluginCfgFailed, this, &CFormEncourage::OnSetPluginCfgFailed);
    m_editor->Load(CPluginCfgMgr::Instance()->GetDefaultRoomSet());
}

int CFormEncourage::Open(QWidget* parent)
{
    CFormEncourage dlg(parent);
    return dlg.exec();
}

void CFormEncourage::OnSaveClicked()
{
    if (!m_editor->IsValid(true))
        return;
    const int delay = m_editor->Delay();
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    CInviteRoomSet* def = cfg->GetDefaultRoomSet();
    QMap<QString, QString> previous;
    previous.insert(QStringLiteral("default_encourage_value"), def->encourage_value);
    previous.insert(QStringLiteral("default_encourage_delay"), QString::number(def->encourage_delay_seconds));

    def->encourage_value = m_editor->Text();
    def->encourage_delay_seconds = delay;
    // Groups that follow the default setting follow its delay too.
    for (CInviteRoomSet* set : cfg->RoomSetList()) {
        if (set != def && !set->is_default_set && !set->room_is_setted && !set->room_wxid.isEmpty())
            set->encourage_delay_seconds = delay;
    }
    CLogicMgr::Instance()->SetPluginCfg(true, previous);
    accept();
}

// The facade has put the previous values back; show them again.
void CFormEncourage::OnSetPluginCfgFailed()
{
    ZUdUvivo::Instance()->ShowTipMsg(QStringLiteral("设置模块功能参数时失败，请检查网络"), 1, this);
    m_editor->Load(CPluginCfgMgr::Instance()->GetDefaultRoomSet());
}
