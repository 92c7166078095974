#include "mainpage.h"

#include "active/activelogicmgr.h"
#include "config/plugincfgmgr.h"
#include "invite/invitelogicmgr.h"
#include "server/logicmgr.h"
#include "server/reportoutbox.h"
#include "statistictabpage.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace {
// How long a stop waits for its last reports to be answered.
constexpr int kStopGraceMs = 3000;
} // namespace

CMainPage::CMainPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CMainPage"));
    resize(591, 343);
    setWindowTitle(QCoreApplication::translate("CMainPage", "CMainPage"));

    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);

    m_tabPage = new CStatisticTabPage(this);
    m_tabPage->setObjectName(QStringLiteral("widgetMain"));
    m_layout->addWidget(m_tabPage);
}

void CMainPage::SetStyleSheet(const QString& styleSheet)
{
    setStyleSheet(styleSheet);
    m_tabPage->SetStyleSheet(styleSheet);
}

void CMainPage::StartWork()
{
    // The managers follow the facade through its signals: they listen before it starts.
    CActiveLogicMgr::Instance();
    CInviteLogicMgr::Instance();
    CLogicMgr::Instance()->StartWork();
    m_tabPage->StartWork();
}

void CMainPage::StopWork()
{
    CLogicMgr::Instance()->StopWork();
    CPluginCfgMgr::Instance()->Reset();
    CActiveLogicMgr::Instance()->StopWork();
    CInviteLogicMgr::Instance()->Stop();
    CInviteLogicMgr::Instance()->ClearModels();
    m_tabPage->StopWork();
    // The last counts were just handed on; give their reports a moment to be answered.
    // Whatever is still unanswered stays in the outbox for the next start.
    if (CReportOutbox::Exists())
        CReportOutbox::Instance()->WaitSettled(kStopGraceMs);
}

bool CMainPage::IsRoomCfged(const QString& roomWxid) const
{
    Q_UNUSED(roomWxid)
    return false;
}

bool CMainPage::IsUserCfged(const QString& userWxid) const
{
    Q_UNUSED(userWxid)
    return false;
}

void CMainPage::ShowRoomCfgPage(const QString& roomWxid)
{
    m_tabPage->ShowRoomCfgPage(roomWxid);
}

void CMainPage::ShowUserCfgPage(const QString& userWxid)
{
    Q_UNUSED(userWxid)
}
