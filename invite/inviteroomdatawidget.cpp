/*
 * Builds the invitation tab with groups: a top bar with three settings buttons, the group list at
 * a fixed 210-pixel width on the left, and a stack that swaps between the no-data page and the
 * rank table. Facade signals about the current group and about cleared data all end in a new Query
 * of the table. The table reports its result count back, and that count picks the stack page.
 * Settings clicks either open modal dialogs here or are passed on as signals for the owner to
 * handle.
 */
#include "inviteroomdatawidget.h"

#include "invitenodatawidget.h"
#include "inviteroomwidget.h"
#include "invitetabledatawidget.h"
#include "roomblockusercfgdlg.h"
#include "server/logicmgr.h"
#include "widgets/selectroomdlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <zuduvivo.h>

CInviteRoomDataWidget::CInviteRoomDataWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CInviteRoomDataWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widgetInviteBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(16, 8, 16, 8);
    auto* title = new QLabel(QStringLiteral("邀请排行"), bar);
    title->setObjectName(QStringLiteral("labelInviteTitle"));
    barLayout->addWidget(title);
    barLayout->addStretch(1);
    m_btnEncourageSet = new QPushButton(QStringLiteral("设置邀请语"), bar);
    m_btnEncourageSet->setObjectName(QStringLiteral("pbtnEncourageSet"));
    m_btnCfg = new QPushButton(QStringLiteral("屏蔽设置"), bar);
    m_btnCfg->setObjectName(QStringLiteral("pbtnCfg"));
    m_btnCfg->setToolTip(QStringLiteral("这些成员邀请好友进群时不发鼓励语"));
    m_btnSelectRoom = new QPushButton(QStringLiteral("设置监控群"), bar);
    m_btnSelectRoom->setObjectName(QStringLiteral("pbtnSelectRoom"));
    for (QPushButton* button : {m_btnEncourageSet, m_btnCfg, m_btnSelectRoom}) {
        button->setCursor(Qt::PointingHandCursor);
        barLayout->addWidget(button);
    }
    layout->addWidget(bar);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    m_roomWidget = new CInviteRoomWidget(this);
    m_roomWidget->setFixedWidth(210);
    body->addWidget(m_roomWidget);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidgetData"));
    m_noData = new CInviteNoDataWidget(m_stack);
    m_noData->setObjectName(QStringLiteral("pageNoData"));
    m_tableWidget = new CInviteTableDataWidget(m_stack);
    m_tableWidget->setObjectName(QStringLiteral("pageTableData"));
    m_stack->addWidget(m_noData);
    m_stack->addWidget(m_tableWidget);
    // The table page is shown first; OnInviteResultCountChanged switches to the no-data page only
    // after a query reports zero rows.
    m_stack->setCurrentWidget(m_tableWidget);
    body->addWidget(m_stack, 1);
    layout->addLayout(body, 1);

    CLogicMgr* facade = CLogicMgr::Instance();
    connect(m_btnEncourageSet, &QPushButton::clicked, this, &CInviteRoomDataWidget::OnEncourageSetClicked);
    connect(m_btnCfg, &QPushButton::clicked, this, &CInviteRoomDataWidget::OnBtnCfg);
    connect(m_btnSelectRoom, &QPushButton::clicked, this, &CInviteRoomDataWidget::OnBtnSelectRoom);
    // The refresh button of the no-data page asks the table to query again, so the new result
    // comes back through sgnInviteResultCountChanged.
    connect(m_noData, &CInviteNoDataWidget::sgnRefreshClicked, m_tableWidget, &CInviteTableDataWidget::OnRefreshClicked);
    connect(m_tableWidget, &CInviteTableDataWidget::sgnInviteResultCountChanged, this,
            &CInviteRoomDataWidget::OnInviteResultCountChanged);
    connect(m_tableWidget, &CInviteTableDataWidget::sgnEncourageSetClicked, this,
            &CInviteRoomDataWidget::OnRoomEncourageSetClicked);
    // Changing the current group, clearing one group's data or clearing the whole list each
    // reloads the table through Query.
    connect(facade, &CLogicMgr::sgnCurInviteRoomChanged, this, &CInviteRoomDataWidget::OnCurInviteRoomChanged);
    connect(facade, &CLogicMgr::sgnKboInviteDataCleared, this, &CInviteRoomDataWidget::OnKboInviteDataCleared);
    connect(facade, &CLogicMgr::sgnKboInviteRoomListCleared, this, &CInviteRoomDataWidget::OnKboInviteRoomListCleared);
}

bool CInviteRoomDataWidget::IsShowingNoData() const
{
    return m_stack->currentWidget() == m_noData;
}

void CInviteRoomDataWidget::OnBtnSelectRoom()
{
    CSelectRoomDlg dlg(3, this);
    dlg.exec();
}

void CInviteRoomDataWidget::OnBtnCfg()
{
    CRoomBlockUserCfgDlg dlg(this);
    dlg.exec();
}

void CInviteRoomDataWidget::OnEncourageSetClicked()
{
    emit sgnEncourageSetClicked();
}

void CInviteRoomDataWidget::OnCurInviteRoomChanged(QString strRoomWxid)
{
    Q_UNUSED(strRoomWxid)
    m_tableWidget->Query();
}

void CInviteRoomDataWidget::OnInviteResultCountChanged(int iCount)
{
    // A range of days without invitations still shows the table, so the range can be changed.
    const bool ranged = m_tableWidget->RangeStart().isValid();
    // Example: zero rows with no range start shows the no-data page, while zero rows with a valid
    // range start keeps the table. The cast gives both branches of the conditional one pointer
    // type.
    m_stack->setCurrentWidget(iCount == 0 && !ranged ? static_cast<QWidget*>(m_noData) : m_tableWidget);
}

void CInviteRoomDataWidget::OnRoomEncourageSetClicked()
{
    // With no current group, the general encouragement signal is sent instead of a group's detail,
    // so the click is not dropped.
    const QString room = CLogicMgr::Instance()->GetCurInviteRoom();
    if (room.isEmpty())
        emit sgnEncourageSetClicked();
    else
        emit sgnRoomDetailClicked(room);
}

void CInviteRoomDataWidget::OnKboInviteDataCleared(QString strRoomWxid)
{
    // The tip names the cleared group by the nickname ZUdUvivo gives for its id, then the table is
    // reloaded without the removed data.
    ZUdUvivo::Instance()->ShowTipMsg(
        QStringLiteral("已成功清除群【%1】的历史邀请数据").arg(ZUdUvivo::Instance()->NickName(strRoomWxid, QString())), 1,
        this);
    m_tableWidget->Query();
}

void CInviteRoomDataWidget::OnKboInviteRoomListCleared()
{
    // Same as a single group, but for the whole list: a tip, then a fresh query.
    ZUdUvivo::Instance()->ShowTipMsg(QStringLiteral("已成功清除所有群的历史邀请数据"), 1, this);
    m_tableWidget->Query();
}
