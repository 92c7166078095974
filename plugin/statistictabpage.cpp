/*
 * Builds a vertical tab widget holding the chat report, friend, group and invitation pages, and
 * routes start, stop, style and room-configuration requests to them. The index that AddTab returns
 * for each page is kept, so ShowRoomCfgPage and OnTabClicked pick pages by those indexes rather
 * than by insertion order. m_currentTab is re-read after every tab change made in code as well as
 * on clicks, because OnTabClicked compares against it to tell a repeated click from a switch. Both
 * a start and every tab click ask CLogicMgr to PutStatData before any page refreshes.
 */
#include "statistictabpage.h"

#include "active/activedatathread.h"
#include "active/activelogicmgr.h"
#include "active/activequerystate.h"
#include "active/roomactivepage.h"
#include "config/plugincfgmgr.h"
#include "invite/roominvitepage.h"
#include "reports/chatstatisticpage.h"
#include "reports/fanspage.h"
#include "server/logicmgr.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOption>
#include <vtabwidget.h>

CStatisticTabPage::CStatisticTabPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CStatisticTabPage"));
    resize(762, 379);

    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);

    m_tabWidget = new CVTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("widget"));
    m_tabWidget->SetTabBarWidth(102);
    m_layout->addWidget(m_tabWidget);

    m_chatPage = new CChatStatisticPage(this);
    m_fansPage = new CFansPage(this);
    m_activePage = new CRoomActivePage(this);
    m_invitePage = new CRoomInvitePage(this);

    m_chatTabIndex = m_tabWidget->AddTab(m_chatPage, QStringLiteral("会话统计"), QIcon());
    m_fansTabIndex = m_tabWidget->AddTab(m_fansPage, QStringLiteral("好友统计"), QIcon());
    m_activeTabIndex = m_tabWidget->AddTab(m_activePage, QStringLiteral("群统计"), QIcon());
    m_inviteTabIndex = m_tabWidget->AddTab(m_invitePage, QStringLiteral("邀请统计"), QIcon());
    // Recording the starting tab means a first click on it already counts as a repeat and reloads
    // the chat report.
    m_currentTab = m_tabWidget->CurrentIndex();

    // The report's today is as fresh as the group summary's after its refresh: each load
    // first has the counter send what it holds, then waits as the refresh does.
    m_chatPage->SetCountsWait(CActiveQueryState::kRefreshDelayMs);
    // Each time the chat page wants counts, the group data thread is told to send what it holds at
    // once; the chat page then waits the interval set above before loading.
    connect(m_chatPage, &CChatStatisticPage::sgnCountsWanted, this,
            []() { CActiveLogicMgr::Instance()->GetDataThread()->SendNow(); });
    connect(m_tabWidget, &CVTabWidget::sgnTabClicked, this, &CStatisticTabPage::OnTabClicked);
}

void CStatisticTabPage::SetStyleSheet(const QString& styleSheet)
{
    m_activePage->setStyleSheet(styleSheet);
    m_invitePage->setStyleSheet(styleSheet);
    m_chatPage->setStyleSheet(styleSheet);
}

void CStatisticTabPage::StartWork()
{
    m_activePage->StartWork();
    m_invitePage->StartWork();
    // Every start returns to the first tab, and the index is read back from the widget rather than
    // assumed to be 0.
    m_tabWidget->SetCurrentIndex(0);
    m_currentTab = m_tabWidget->CurrentIndex();
    m_chatPage->StartWork();
    // Runs after the pages have started, so their figures follow this push.
    CLogicMgr::Instance()->PutStatData();
}

void CStatisticTabPage::StopWork()
{
    m_activePage->StopWork();
    m_invitePage->StopWork();
    m_chatPage->StopWork();
}

void CStatisticTabPage::ShowRoomCfgPage(const QString& roomWxid)
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    // Monitored groups come first: a group in both lists opens on the group tab, never on the
    // invitation tab.
    if (cfg->ActiveRoomList().contains(roomWxid)) {
        m_tabWidget->SetCurrentIndex(m_activeTabIndex);
        m_activePage->ShowRoomStatistic(roomWxid);
    } else if (cfg->InviteRoomList().contains(roomWxid)) {
        m_tabWidget->SetCurrentIndex(m_inviteTabIndex);
        m_invitePage->ShowRoomSetting(roomWxid);
    } else {
        // A group in neither list still lands on the group tab, where it is offered for
        // monitoring.
        m_tabWidget->SetCurrentIndex(m_activeTabIndex);
        m_activePage->OfferRoomForMonitoring(roomWxid);
    }
    // Kept in step so a later click on this tab is seen as a repeat.
    m_currentTab = m_tabWidget->CurrentIndex();
}

void CStatisticTabPage::OnTabClicked(int iTabIndex)
{
    // A page already on screen gets no show event: its tab clicked again reloads the report.
    const bool again = iTabIndex == m_currentTab;
    // Updated before dispatch; the repeat flag above already holds the old comparison.
    m_currentTab = iTabIndex;
    CLogicMgr::Instance()->PutStatData();
    // Only the chat page cares about a repeated click; the group and invitation tabs refresh on
    // every click, and the friend tab gets nothing beyond the PutStatData call.
    if (iTabIndex == m_chatTabIndex && again)
        m_chatPage->Reload();
    else if (iTabIndex == m_activeTabIndex)
        m_activePage->RefreshRoomList();
    else if (iTabIndex == m_inviteTabIndex)
        m_invitePage->ShowRoomListOrEmpty(CPluginCfgMgr::Instance()->InviteRoomCount() > 0);
}

// Drawing the PE_Widget primitive lets a style sheet's background and border show on this QWidget
// subclass.
void CStatisticTabPage::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
