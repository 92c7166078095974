/*
 * Builds the group-statistics tab: a top bar with tabs, refresh, search, a date picker and buttons
 * to configure or delete groups, above a stack of four pages. The page shown depends on three
 * things: the group count, where OnRoomCountChanged never lets a momentarily empty model hide
 * configured groups; the tab bar; and CLogicMgr's current-room signal, which opens the member page
 * and hides the top bar until Back is pressed. Search, date and refresh actions are routed to
 * whichever page is current. Query answers come back as CLogicMgr signals and end the refresh held
 * by CActiveQueryState only when the answered page is the one shown.
 */
#include "roomactivepage.h"

#include "activedailystatisticwidget.h"
#include "activelogicmgr.h"
#include "activememberstatisticwidget.h"
#include "activenoroomwidget.h"
#include "activepagehelper.h"
#include "activequerystate.h"
#include "activeroomstatisticwidget.h"
#include "activeroomtablemodel.h"
#include "config/configconstants.h"
#include "config/plugincfgmgr.h"
#include "server/logicmgr.h"
#include "widgets/deleteroomdlg.h"
#include "widgets/selectroomdlg.h"
#include "widgets/tabdatebutton.h"
#include "widgets/wrapbar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <htabbar1.h>
#include <searchlineedit.h>

CRoomActivePage::CRoomActivePage(QWidget* parent) : QWidget(parent), m_refresh(new CActiveQueryState(this))
{
    setObjectName(QStringLiteral("CRoomActivePage"));
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // In a narrow window the search and date go to a second line rather than out of view.
    auto* bar = new CWrapBar(this);
    // The bar is kept as the top frame so OnRoomWxidChanged and OnBackClicked can hide and show
    // the whole row at once.
    m_frameMsgTop = bar;
    m_frameMsgTop->setObjectName(QStringLiteral("frameMsgTop"));
    bar->SetContentsMargins(12, 8, 12, 8);
    QHBoxLayout* top = bar->Leading();
    m_tabBar = new CHTabBar1(m_frameMsgTop);
    m_tabBar->setObjectName(QStringLiteral("tabBar"));
    m_tabBar->AddButton(QStringLiteral("汇总数据"));
    m_tabBar->AddButton(QStringLiteral("分日数据"));
    top->addWidget(m_tabBar);
    m_btnRefresh = new QPushButton(m_frameMsgTop);
    m_btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    m_refresh->SetRefreshButton(m_btnRefresh);
    top->addWidget(m_btnRefresh);
    top = bar->Middle();
    m_lineEditSearch = new CSearchLineEdit(m_frameMsgTop);
    m_lineEditSearch->setObjectName(QStringLiteral("lineEditSearch"));
    m_lineEditSearch->setPlaceholderText(QStringLiteral("请输入关键词"));
    m_lineEditSearch->setMinimumWidth(120);
    m_lineEditSearch->setMaximumWidth(200);
    // The search box stretches between 120 and 200 pixels wide as the bar's width allows.
    top->addWidget(m_lineEditSearch, 1);
    m_tbtnSelectDate = new CTabDateButton(m_frameMsgTop);
    m_tbtnSelectDate->setObjectName(QStringLiteral("tbtnSelectDate"));
    m_tbtnSelectDate->SetIcons(CActivePageHelper::Img("btn_date_checked.png"),
                               CActivePageHelper::Img("btn_date_unchecked.png"));
    m_tbtnSelectDate->setMinimumWidth(200);
    top->addWidget(m_tbtnSelectDate);
    top = bar->Trailing();
    m_pbtnDeleteRoom = new QPushButton(QStringLiteral("删除监控群"), m_frameMsgTop);
    m_pbtnDeleteRoom->setObjectName(QStringLiteral("pbtnDeleteRoom"));
    top->addWidget(m_pbtnDeleteRoom);
    m_btnCfgRoom = new QPushButton(QStringLiteral("设置监控群"), m_frameMsgTop);
    m_btnCfgRoom->setObjectName(QStringLiteral("btnCfgRoom"));
    QIcon addIcon;
    addIcon.addFile(CActivePageHelper::Img("btn_add_room_normal.png"), QSize(), QIcon::Normal);
    addIcon.addFile(CActivePageHelper::Img("btn_add_room_hover.png"), QSize(), QIcon::Active);
    m_btnCfgRoom->setIcon(addIcon);
    top->addWidget(m_btnCfgRoom);
    layout->addWidget(m_frameMsgTop);

    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    m_noRoomWidget = new CActiveNoRoomWidget(m_stackedWidget);
    m_noRoomWidget->setObjectName(QStringLiteral("pageNoRoom"));
    m_roomWidget = new CActiveRoomStatisticWidget(m_stackedWidget);
    m_roomWidget->setObjectName(QStringLiteral("pageRoomStatistic"));
    m_memberWidget = new CActiveMemberStatisticWidget(m_stackedWidget);
    m_memberWidget->setObjectName(QStringLiteral("pageMemberStatistic"));
    m_dailyWidget = new CActiveDailyStatisticWidget(m_stackedWidget);
    m_dailyWidget->setObjectName(QStringLiteral("pageDailyStatistic"));
    // Pages are added in the order of the Page enum, so its values are the stack indexes used by
    // setCurrentIndex and CurrentPage.
    m_stackedWidget->addWidget(m_noRoomWidget);
    m_stackedWidget->addWidget(m_roomWidget);
    m_stackedWidget->addWidget(m_memberWidget);
    m_stackedWidget->addWidget(m_dailyWidget);
    layout->addWidget(m_stackedWidget, 1);

    // A due refresh goes through OnDelayRefresh, which stops the delay timer and queries the
    // current page.
    connect(m_refresh, &CActiveQueryState::sgnRefreshDue, this, &CRoomActivePage::OnDelayRefresh);
    connect(m_tabBar, &CHTabBar1::sgnButtonClicked, this, &CRoomActivePage::OnTabClicked);
    connect(m_btnRefresh, &QPushButton::clicked, this, &CRoomActivePage::OnRefreshClicked);
    connect(m_lineEditSearch, &QLineEdit::textChanged, this, &CRoomActivePage::OnSearchEdited);
    connect(m_lineEditSearch, &QLineEdit::returnPressed, this, &CRoomActivePage::OnSearchReturnPressed);
    connect(m_tbtnSelectDate, &CTabDateButton::sgnIconClicked, this, &CRoomActivePage::OnTabIconClicked);
    connect(m_tbtnSelectDate, &CTabDateButton::sgnTabClicked, this, &CRoomActivePage::OnTabNameClicked);
    connect(m_tbtnSelectDate, &CTabDateButton::sgnDateCleared, this, &CRoomActivePage::OnDateCleared);
    connect(m_pbtnDeleteRoom, &QPushButton::clicked, this, &CRoomActivePage::OnDeleteRoomClicked);
    connect(m_btnCfgRoom, &QPushButton::clicked, this, &CRoomActivePage::OnCfgRoomClicked);
    connect(m_noRoomWidget, &CActiveNoRoomWidget::sgnCfgRoomClicked, this, &CRoomActivePage::OnCfgRoomClicked);
    connect(m_roomWidget, &CActiveRoomStatisticWidget::sgnDetailClicked, this, &CRoomActivePage::OnDetailClicked);
    connect(m_memberWidget, &CActiveMemberStatisticWidget::sgnBackClicked, this, &CRoomActivePage::OnBackClicked);
    // A refresh whose query failed ends without the success tip.
    connect(m_roomWidget, &CActiveRoomStatisticWidget::sgnQueryFailed, m_refresh, &CActiveQueryState::RefreshFailed);
    connect(m_dailyWidget, &CActiveDailyStatisticWidget::sgnQueryFailed, m_refresh, &CActiveQueryState::RefreshFailed);

    CLogicMgr* facade = CLogicMgr::Instance();
    connect(facade, &CLogicMgr::sgnKboActiveRoomDeleted, this, &CRoomActivePage::OnKboActiveRoomDeleted);
    connect(facade, &CLogicMgr::sgnKboActiveRoomSumQueryed, this, &CRoomActivePage::OnKboActiveRoomSumQueryed);
    connect(facade, &CLogicMgr::sgnKboActiveRoomDailyQueryed, this, &CRoomActivePage::OnKboActiveRoomDailyQueryed);
    connect(facade, &CLogicMgr::sgnKboActiveRoomListAdded, this, &CRoomActivePage::OnKboActiveRoomListAdded);
    connect(facade, &CLogicMgr::sgnCurActiveRoomChanged, this, &CRoomActivePage::OnRoomWxidChanged);
    connect(mgr, &CActiveLogicMgr::sgnDateChanged, this, &CRoomActivePage::OnDateChanged);
    connect(mgr, &CActiveLogicMgr::sgnRangeChanged, this, &CRoomActivePage::ShowRange);
    connect(mgr, &CActiveLogicMgr::sgnRoomCountChanged, this, &CRoomActivePage::OnRoomCountChanged);
    // The settings arrive after start; the first answer with rows is the first sign of groups.
    connect(mgr->RoomTableModel(), &CActiveTableModel::sgnRowCountChanged, this, &CRoomActivePage::OnItemChanged);
    // The range text and the page choice start from the configured count, before any answer has
    // arrived.
    ShowRange();
    OnRoomCountChanged(CPluginCfgMgr::Instance()->ActiveRoomCount());
}

void CRoomActivePage::StartWork()
{
    // The manager's start runs the first summary query.
    if (CurrentPage() == kPageRoomStatistic)
        m_roomWidget->ShowQuerying();
    // Only the summary page shows its querying state here, because the manager's start fills that
    // page.
    CActiveLogicMgr::Instance()->StartWork();
}

QTimer* CRoomActivePage::DelayTimer() const
{
    return m_refresh->DelayTimer();
}

void CRoomActivePage::StopWork()
{
    // The refresh delay is stopped first, so no delayed query is left waiting for a manager that
    // has stopped.
    m_refresh->DelayTimer()->stop();
    CActiveLogicMgr::Instance()->StopWork();
}

void CRoomActivePage::ShowRoomStatistic(const QString& roomWxid)
{
    // Only the current room is set here; the switch to the member page happens in
    // OnRoomWxidChanged, which is connected to sgnCurActiveRoomChanged.
    CLogicMgr::Instance()->SetCurActiveRoom(roomWxid);
}

void CRoomActivePage::OfferRoomForMonitoring(const QString& roomWxid)
{
    // Remembered until the configure dialog next opens; OnCfgRoomClicked preselects it once and
    // then clears it.
    m_offeredRoom = roomWxid;
}

void CRoomActivePage::RefreshRoomList()
{
    OnRoomCountChanged(CPluginCfgMgr::Instance()->ActiveRoomCount());
}

int CRoomActivePage::CurrentPage() const
{
    return m_stackedWidget->currentIndex();
}

int CRoomActivePage::CurrentTab() const
{
    return m_tabBar->CurrentId();
}

QString CRoomActivePage::DateText() const
{
    return m_tbtnSelectDate->Text();
}

void CRoomActivePage::ShowRange()
{
    CActivePageHelper::ShowRange(m_tbtnSelectDate);
    m_memberWidget->ShowRange();
}

void CRoomActivePage::OnRoomCountChanged(int iRoomCount)
{
    // The configured list is the truth; a query in flight empties the model for a moment.
    const int count = qMax(iRoomCount, CPluginCfgMgr::Instance()->ActiveRoomCount());
    const bool none = count == 0;
    m_pbtnDeleteRoom->setEnabled(!none);
    m_tabBar->setEnabled(!none);
    m_lineEditSearch->setEnabled(!none);
    m_tbtnSelectDate->setEnabled(!none);
    // The refresh button also stays disabled while a refresh is still running.
    m_btnRefresh->setEnabled(!none && !m_refresh->IsRefreshing());
    if (none) {
        m_stackedWidget->setCurrentIndex(kPageNoRoom);
        return;
    }
    // Leaving the no-group page picks the page from the current tab; any other page is kept as it
    // is.
    if (CurrentPage() == kPageNoRoom)
        ShowTabPage();
}

void CRoomActivePage::OnItemChanged()
{
    // The manager's count still passes through the maximum with the configured count.
    OnRoomCountChanged(CActiveLogicMgr::Instance()->RoomCount());
}

void CRoomActivePage::ShowTabPage()
{
    // Switches the page only; no query is started here.
    if (m_tabBar->CurrentId() == kTabDaily)
        m_stackedWidget->setCurrentIndex(kPageDailyStatistic);
    else
        m_stackedWidget->setCurrentIndex(kPageRoomStatistic);
}

void CRoomActivePage::OnTabClicked(int iButtonId)
{
    if (iButtonId == kTabDaily)
        OnDailyDataClicked();
    else
        OnSumDataClicked();
}

void CRoomActivePage::OnSumDataClicked()
{
    m_tabBar->SetCurrentId(kTabSum);
    // The no-group page is shown only when both the configuration and the manager report no
    // groups.
    if (CPluginCfgMgr::Instance()->ActiveRoomCount() == 0 && CActiveLogicMgr::Instance()->RoomCount() == 0) {
        m_stackedWidget->setCurrentIndex(kPageNoRoom);
        return;
    }
    m_stackedWidget->setCurrentIndex(kPageRoomStatistic);
    // Search text reaches only the visible page through OnSearchEdited, so the summary widget gets
    // the current text again before it queries.
    m_roomWidget->OnSearchEdited(m_lineEditSearch->text());
    m_roomWidget->Query();
}

void CRoomActivePage::OnDailyDataClicked()
{
    m_tabBar->SetCurrentId(kTabDaily);
    if (CPluginCfgMgr::Instance()->ActiveRoomCount() == 0 && CActiveLogicMgr::Instance()->RoomCount() == 0) {
        m_stackedWidget->setCurrentIndex(kPageNoRoom);
        return;
    }
    m_stackedWidget->setCurrentIndex(kPageDailyStatistic);
    m_dailyWidget->OnSearchEdited(m_lineEditSearch->text());
    m_dailyWidget->Query(1);
}

void CRoomActivePage::QueryCurrent()
{
    switch (CurrentPage()) {
    case kPageRoomStatistic: m_roomWidget->Query(); break;
    // The daily page is refreshed through its own refresh handler rather than Query; the no-group
    // page queries nothing.
    case kPageDailyStatistic: m_dailyWidget->OnRefreshClicked(); break;
    case kPageMemberStatistic: m_memberWidget->Query(); break;
    default: break;
    }
}

bool CRoomActivePage::ApplyRange(qint64 beginSecs, qint64 endSecs)
{
    QDate begin;
    QDate end;
    // A refused range returns false before anything is queried or redrawn.
    if (!CActivePageHelper::TakeRange(beginSecs, endSecs, this, &begin, &end))
        return false;
    // The daily page queries its own dates; any other page asks the manager for a new summary and
    // shows the querying state first.
    if (CurrentPage() == kPageDailyStatistic) {
        m_dailyWidget->QueryDates(begin, end, 1);
    } else {
        m_roomWidget->ShowQuerying();
        CActiveLogicMgr::Instance()->QueryRoomSum(begin, end);
    }
    ShowRange();
    return true;
}

void CRoomActivePage::OnTabIconClicked()
{
    // The picker's callback ignores whether ApplyRange accepted the range.
    CActivePageHelper::PickRange(this, m_tbtnSelectDate,
                                 [this](qint64 begin, qint64 end) { ApplyRange(begin, end); });
}

void CRoomActivePage::OnTabNameClicked(QString strTabName)
{
    Q_UNUSED(strTabName)
    OnTabIconClicked();
}

void CRoomActivePage::OnDateCleared()
{
    // Clearing the date switches the manager to all dates and then queries the current page again.
    CActiveLogicMgr::Instance()->SetAllDate(true);
    ShowRange();
    QueryCurrent();
}

void CRoomActivePage::OnDateChanged(QDate dateBegin, QDate dateEnd)
{
    // Only the range text is redrawn here; the queries are started by the callers that changed the
    // date.
    Q_UNUSED(dateBegin)
    Q_UNUSED(dateEnd)
    ShowRange();
}

void CRoomActivePage::OnBackClicked()
{
    // Restores the tab bar and top frame hidden by OnRoomWxidChanged, then reopens and queries the
    // summary.
    m_tabBar->SetCurrentId(kTabSum);
    m_tabBar->setVisible(true);
    m_frameMsgTop->setVisible(true);
    OnSumDataClicked();
}

void CRoomActivePage::OnDetailClicked(QString strRoomWxid)
{
    CLogicMgr::Instance()->SetCurActiveRoom(strRoomWxid);
}

void CRoomActivePage::OnRoomWxidChanged(QString strRoomWxid)
{
    // An empty id is ignored, so clearing the current room does not leave the current page.
    if (strRoomWxid.isEmpty())
        return;
    // The member page has its own date, refresh and search controls.
    m_frameMsgTop->setVisible(false);
    m_stackedWidget->setCurrentIndex(kPageMemberStatistic);
}

void CRoomActivePage::OnRefreshClicked()
{
    // On the no-group page there is nothing to refresh.
    if (CurrentPage() == kPageNoRoom)
        return;
    // The counts still in the counter reach the server before the page asks again.
    m_refresh->StartRefresh();
}

void CRoomActivePage::OnDelayRefresh()
{
    // The delay timer is stopped before querying, so one due refresh runs only one query.
    m_refresh->DelayTimer()->stop();
    QueryCurrent();
}

void CRoomActivePage::OnTimeoutRefresh()
{
    // Reports the answer to the query state, which ends the running refresh.
    m_refresh->RefreshAnswered(this);
}

void CRoomActivePage::OnSearchEdited(const QString& strText)
{
    // Pages other than daily, including the member and no-group pages, pass the text to the
    // summary widget.
    if (CurrentPage() == kPageDailyStatistic)
        m_dailyWidget->OnSearchEdited(strText);
    else
        m_roomWidget->OnSearchEdited(strText);
}

void CRoomActivePage::OnSearchReturnPressed()
{
    // Only the daily page queries on Return; the summary gets the text through OnSearchEdited
    // alone.
    if (CurrentPage() == kPageDailyStatistic)
        m_dailyWidget->Query(1);
}

void CRoomActivePage::OnQueryRoomFinished()
{
    OnTimeoutRefresh();
}

void CRoomActivePage::OnKboActiveRoomDeleted(QString strRoomWxid)
{
    Q_UNUSED(strRoomWxid)
    if (CurrentPage() == kPageDailyStatistic)
        m_dailyWidget->Query(1);
    // After a deletion the group count is read from the configuration, which no longer lists the
    // group.
    OnRoomCountChanged(CPluginCfgMgr::Instance()->ActiveRoomCount());
}

void CRoomActivePage::OnKboActiveRoomSumQueryed(QList<CActiveRoomSum> listDatas)
{
    Q_UNUSED(listDatas)
    if (CurrentPage() == kPageRoomStatistic)
        OnQueryRoomFinished();
    // The manager's count follows the new answer, and OnRoomCountChanged still takes the larger of
    // it and the configured count.
    OnRoomCountChanged(CActiveLogicMgr::Instance()->RoomCount());
}

// A daily answer ends the refresh only while the daily page is the one shown.
void CRoomActivePage::OnKboActiveRoomDailyQueryed(QList<CActiveDailySum> listDatas, int iCurPage, int iPageCount)
{
    Q_UNUSED(listDatas)
    Q_UNUSED(iCurPage)
    Q_UNUSED(iPageCount)
    if (CurrentPage() == kPageDailyStatistic)
        OnQueryRoomFinished();
}

void CRoomActivePage::OnKboActiveRoomListAdded(QStringList listRoomWxid, int iBeforeRoomCount)
{
    Q_UNUSED(listRoomWxid)
    Q_UNUSED(iBeforeRoomCount)
    OnRoomCountChanged(CPluginCfgMgr::Instance()->ActiveRoomCount());
}

void CRoomActivePage::OnCfgRoomClicked()
{
    CSelectRoomDlg dialog(ConfigConstants::kActiveRooms, this);
    if (!m_offeredRoom.isEmpty()) {
        // The offered group is preselected once and then forgotten, so later openings start with
        // no group preselected.
        dialog.SelectRoom(m_offeredRoom);
        m_offeredRoom.clear();
    }
    // The dialog is modal and its result is not read here.
    dialog.exec();
}

void CRoomActivePage::OnDeleteRoomClicked()
{
    CDeleteRoomDlg dialog(ConfigConstants::kActiveRooms, this);
    dialog.exec();
}
