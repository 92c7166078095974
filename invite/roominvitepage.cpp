/*
 * The invitation tab: a tip bar that can be closed, above a stack of three pages for no groups,
 * group data and group settings. Group changes from the configuration, and the logic manager's
 * init signal, choose between the empty page and the data page. The settings page is left only
 * through its back signal. Entering the data page runs a query, and StartWork starts the invite
 * logic before choosing a page.
 */
#include "roominvitepage.h"

#include "config/plugincfgmgr.h"
#include "invitelogicmgr.h"
#include "invitenoroomwidget.h"
#include "inviteroomdatawidget.h"
#include "inviteroomsetwidget.h"
#include "invitetabledatawidget.h"
#include "server/logicmgr.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <zuduvivo.h>

CRoomInvitePage::CRoomInvitePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CRoomInvitePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_tipBar = new QFrame(this);
    m_tipBar->setObjectName(QStringLiteral("frameInviteTip"));
    auto* tipLayout = new QHBoxLayout(m_tipBar);
    tipLayout->setContentsMargins(16, 6, 8, 6);
    auto* tip = new QLabel(QStringLiteral("口令查询和鼓励语仅对监控群生效,统计数据仅供参考"), m_tipBar);
    tip->setObjectName(QStringLiteral("labelInviteTip"));
    tipLayout->addWidget(tip, 1);
    auto* close = new QPushButton(QStringLiteral("×"), m_tipBar);
    close->setObjectName(QStringLiteral("btn_close_tip"));
    close->setFixedSize(20, 20);
    close->setCursor(Qt::PointingHandCursor);
    tipLayout->addWidget(close);
    layout->addWidget(m_tipBar);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidgetInvite"));
    m_noRoom = new CInviteNoRoomWidget(m_stack);
    m_noRoom->setObjectName(QStringLiteral("pageNoRoom"));
    m_data = new CInviteRoomDataWidget(m_stack);
    m_data->setObjectName(QStringLiteral("pageRoomData"));
    m_set = new CInviteRoomSetWidget(m_stack);
    m_set->setObjectName(QStringLiteral("pageRoomSet"));
    m_stack->addWidget(m_noRoom);
    m_stack->addWidget(m_data);
    m_stack->addWidget(m_set);
    // Shows the empty page until the groups are known.
    m_stack->setCurrentWidget(m_noRoom);
    layout->addWidget(m_stack, 1);

    connect(close, &QPushButton::clicked, this, &CRoomInvitePage::OnCloseTip);
    connect(m_data, &CInviteRoomDataWidget::sgnEncourageSetClicked, this, &CRoomInvitePage::OnEncourageSetClicked);
    connect(m_data, &CInviteRoomDataWidget::sgnRoomDetailClicked, this, &CRoomInvitePage::OnRoomDetailClicked);
    connect(m_set, &CInviteRoomSetWidget::sgnBackToHomeClicked, this, &CRoomInvitePage::OnBackToHomeClicked);
    connect(CPluginCfgMgr::Instance(), &CPluginCfgMgr::sgnInviteRoomChanged, this, &CRoomInvitePage::OnInviteRoomChanged);
    // The settings arrive from the server after the start: the groups are known from then on.
    connect(CInviteLogicMgr::Instance(), &CInviteLogicMgr::sgnInviteRoomInited, this,
            [this]() { OnInviteRoomChanged(0); });
}

void CRoomInvitePage::StartWork()
{
    // Start runs before the group count is read.
    CInviteLogicMgr::Instance()->Start();
    OnInviteRoomChanged(CPluginCfgMgr::Instance()->InviteRoomCount());
}

void CRoomInvitePage::StopWork()
{
    // Only switches the page; the invite logic is not stopped here.
    m_stack->setCurrentWidget(m_noRoom);
}

void CRoomInvitePage::ShowRoomSetting(const QString& roomWxid)
{
    ShowRoomListOrEmpty(true);
    CLogicMgr::Instance()->SetCurInviteRoom(roomWxid);
}

void CRoomInvitePage::ShowRoomListOrEmpty(bool hasRooms)
{
    if (!hasRooms) {
        m_stack->setCurrentWidget(m_noRoom);
        return;
    }
    // An open settings page is not replaced by a group change.
    if (m_stack->currentWidget() == m_set)
        return;
    m_stack->setCurrentWidget(m_data);
    // Opening the tab shows the figures as they are now.
    m_data->TableWidget()->Query();
}

bool CRoomInvitePage::IsShowingEmptyState() const
{
    return m_stack->currentWidget() == m_noRoom;
}

void CRoomInvitePage::OnInviteRoomChanged(int iInviteRoomCount)
{
    // The signal counts the setting records, the default one included: ask for the groups.
    Q_UNUSED(iInviteRoomCount)
    ShowRoomListOrEmpty(CPluginCfgMgr::Instance()->InviteRoomCount() > 0);
}

void CRoomInvitePage::OnEncourageSetClicked()
{
    // A cleared search lists every group in the settings page.
    m_set->SetSearchText(QString());
    m_set->UpdateDefaultSwitches();
    m_stack->setCurrentWidget(m_set);
}

void CRoomInvitePage::OnRoomDetailClicked(QString strRoomWxid)
{
    // Searches by the group's nickname, so the settings list shows that group.
    m_set->SetSearchText(ZUdUvivo::Instance()->NickName(strRoomWxid, QString()));
    m_set->UpdateDefaultSwitches();
    m_stack->setCurrentWidget(m_set);
}

void CRoomInvitePage::OnBackToHomeClicked()
{
    // With groups present and the settings page current, ShowRoomListOrEmpty returns early. The
    // next lines then switch to the data page without a query. With no groups it goes to the empty
    // page.
    ShowRoomListOrEmpty(CPluginCfgMgr::Instance()->InviteRoomCount() > 0);
    if (m_stack->currentWidget() == m_set)
        m_stack->setCurrentWidget(m_data);
    // Refreshed because the settings page may have changed the encouragement text.
    m_data->TableWidget()->UpdateEncourageLine();
}

void CRoomInvitePage::OnCloseTip()
{
    m_tipBar->hide();
}
