#include "formcommand.h"

#include "config/inviteroomset.h"
#include "config/plugincfgmgr.h"
#include "invitewidgetcommand.h"
#include "server/logicmgr.h"

#include <QHBoxLayout>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>
#include <zuduvivo.h>

namespace {
QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

CFormCommand::CFormCommand(QWidget* parent) : CTDialog(parent)
{
    SetTitle(QStringLiteral("设置默认邀请的口令"));
    setFixedSize(596, 447);

    auto* layout = new QVBoxLayout(BodyWidget());
    layout->setContentsMargins(28, 20, 28, 20);
    layout->setSpacing(12);
    m_editor = new CInviteWidgetCommand(BodyWidget());
    m_editor->setObjectName(QStringLiteral("widgetCommand"));
    layout->addWidget(m_editor, 1);

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    m_btnSave = new QPushButton(QStringLiteral("保存"), BodyWidget());
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnSave->setCursor(Qt::PointingHandCursor);
    m_btnSave->setDefault(true);
    foot->addWidget(m_btnSave);
    layout->addLayout(foot);

    connect(m_btnSave, &QPushButton::clicked, this, &CFormCommand::OnSaveClicked);
    connect(CLogicMgr::Instance(), &CLogicMgr::sgnSetPluginCfgFailed, this, &CFormCommand::OnSetPluginCfgFailed);
    m_editor->Load(CPluginCfgMgr::Instance()->GetDefaultRoomSet());
}

int CFormCommand::Open(QWidget* parent)
{
    CFormCommand dlg(parent);
    return dlg.exec();
}

void CFormCommand::OnSaveClicked()
{
    if (!m_editor->IsValid(true))
        return;
    CInviteRoomSet* def = CPluginCfgMgr::Instance()->GetDefaultRoomSet();
    QMap<QString, QString> previous;
    previous.insert(QStringLiteral("default_command_value"), def->command_value);
    previous.insert(QStringLiteral("default_command_is_rank_no"), Flag(def->command_data_is_rank_no));
    previous.insert(QStringLiteral("default_command_is_total_count"), Flag(def->command_data_is_total_count));
    previous.insert(QStringLiteral("default_command_is_valid_count"), Flag(def->command_data_is_valid_count));

    def->command_value = m_editor->Command();
    def->command_data_is_rank_no = m_editor->DataIsRankNo();
    def->command_data_is_total_count = m_editor->DataIsTotalCount();
    def->command_data_is_valid_count = m_editor->DataIsValidCount();
    CLogicMgr::Instance()->SetPluginCfg(true, previous);
    accept();
}

// The facade has put the previous values back; show them again.
void CFormCommand::OnSetPluginCfgFailed()
{
    ZUdUvivo::Instance()->ShowTipMsg(QStringLiteral("设置模块功能参数时失败，请检查网络"), 1, this);
    m_editor->Load(CPluginCfgMgr::Instance()->GetDefaultRoomSet());
}
