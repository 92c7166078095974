#include "roominvitepage.h"

#include "invitelogicmgr.h"
#include "server/logicmgr.h"
#include "widgets/emptystatewidget.h"

#include <QStackedWidget>
#include <QVBoxLayout>

CRoomInvitePage::CRoomInvitePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CRoomInvitePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_listPage = new CEmptyStateWidget(QStringLiteral("邀请统计"), QStringLiteral("群成员邀请排行"), m_stack);
    m_emptyPage = new CEmptyStateWidget(QStringLiteral("邀请统计"), QStringLiteral("还没有监控邀请的群"), m_stack);
    m_stack->addWidget(m_listPage);
    m_stack->addWidget(m_emptyPage);
    layout->addWidget(m_stack);
}

void CRoomInvitePage::StartWork()
{
    CInviteLogicMgr::Instance()->Start();
}

void CRoomInvitePage::StopWork()
{
}

void CRoomInvitePage::ShowRoomSetting(const QString& roomWxid)
{
    ShowRoomListOrEmpty(true);
    CLogicMgr::Instance()->SetCurInviteRoom(roomWxid);
}

void CRoomInvitePage::ShowRoomListOrEmpty(bool hasRooms)
{
    m_stack->setCurrentWidget(hasRooms ? m_listPage : m_emptyPage);
}

bool CRoomInvitePage::IsShowingEmptyState() const
{
    return m_stack->currentWidget() == m_emptyPage;
}
