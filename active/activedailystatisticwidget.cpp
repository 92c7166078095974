/*
 * Builds the daily-figures page: a top bar with two exclusive sort-mode buttons and export
 * controls, a hover table on the shared daily proxy model with a statistic header, and a pager.
 * Every query goes through QueryDates, which records the page, starts the query state and asks
 * CActiveLogicMgr for one page of kDailyPageSize rows. The answer comes back through CLogicMgr's
 * daily signals, which finish the query state and update the pager. The sort mode is set before a
 * query because it is sent with it. m_exporting limits the exporter's progress and result signals
 * to an export started from this page.
 */
#include "activedailystatisticwidget.h"

#include "activeconstants.h"
#include "activedailyitemdelegate.h"
#include "activedailyproxymodel.h"
#include "activedailytablemodel.h"
#include "activelogicmgr.h"
#include "activepagehelper.h"
#include "activequerystate.h"
#include "export/exportlogicmgr.h"
#include "server/logicmgr.h"
#include "widgets/statisticheaderview.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <hovertableview.h>
#include <messagebox.h>
#include <pagewidget.h>

using namespace ActiveConstants;

CActiveDailyStatisticWidget::CActiveDailyStatisticWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CActiveDailyStatisticWidget"));
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("frameDailyTop"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(12, 6, 12, 6);
    topLayout->setSpacing(8);
    m_pbtnSortByDate = new QPushButton(QIcon(CActivePageHelper::Img("icon_sort_by_date.png")), QStringLiteral("按日期查看"), top);
    m_pbtnSortByDate->setObjectName(QStringLiteral("pbtnSortByDate"));
    m_pbtnSortByRoom = new QPushButton(QIcon(CActivePageHelper::Img("icon_sort_by_room.png")), QStringLiteral("按群查看"), top);
    m_pbtnSortByRoom->setObjectName(QStringLiteral("pbtnSortByRoom"));
    for (QPushButton* b : {m_pbtnSortByDate, m_pbtnSortByRoom}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
        topLayout->addWidget(b);
    }
    m_pbtnSortByDate->setChecked(true);
    topLayout->addStretch(1);
    m_labelExportTip = new QLabel(top);
    m_labelExportTip->setObjectName(QStringLiteral("labelExportTip"));
    topLayout->addWidget(m_labelExportTip);
    m_pbtnExportCfg = new QPushButton(QStringLiteral("导出设置"), top);
    m_pbtnExportCfg->setObjectName(QStringLiteral("pbtnExportCfg"));
    m_pbtnExport = new QPushButton(QStringLiteral("导出"), top);
    m_pbtnExport->setObjectName(QStringLiteral("pbtnExport"));
    m_pbtnExport->setToolTip(QStringLiteral("由服务器生成所选日期范围的分日数据报表"));
    topLayout->addWidget(m_pbtnExportCfg);
    topLayout->addWidget(m_pbtnExport);
    layout->addWidget(top);

    m_tableView = new CHoverTableView(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_header = new CStatisticHeaderView(CStatisticHeaderView::kActiveDailyTable, m_tableView);
    // The header asks for each column's sort state when it paints. Through the QPointer it reports
    // not sortable once the manager is gone, instead of calling a destroyed object.
    const QPointer<CActiveLogicMgr> sortSource(mgr);
    m_header->SetSortStateSource([sortSource](int column) {
        return sortSource ? sortSource->DailySortState(column) : int(CStatisticHeaderView::kNotSortable);
    });
    m_tableView->setHorizontalHeader(m_header);
    m_tableView->setModel(mgr->DailyProxyModel());
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_delegate = new CActiveDailyItemDelegate(m_tableView);
    m_tableView->setItemDelegate(m_delegate);
    m_header->setSectionsClickable(true);
    m_header->setMinimumSectionSize(48);
    layout->addWidget(m_tableView, 1);
    m_query = new CActiveQueryState(this);
    m_query->CoverTable(m_tableView);

    m_pager = new CPageWidget(this);
    m_pager->setObjectName(QStringLiteral("widgetPager"));
    m_pager->setContentsMargins(12, 6, 12, 6);
    layout->addWidget(m_pager);

    connect(m_pbtnSortByDate, &QPushButton::clicked, this, &CActiveDailyStatisticWidget::OnSortByDateClicked);
    connect(m_pbtnSortByRoom, &QPushButton::clicked, this, &CActiveDailyStatisticWidget::OnSortByRoomClicked);
    connect(m_pbtnExport, &QPushButton::clicked, this, &CActiveDailyStatisticWidget::OnExportClicked);
    connect(m_pbtnExportCfg, &QPushButton::clicked, this, &CActiveDailyStatisticWidget::OnExportCfgClicked);
    connect(m_delegate, &CActiveDailyItemDelegate::sgnCancelClicked, this, &CActiveDailyStatisticWidget::OnCancelClicked);
    connect(m_pager, &CPageWidget::sgnPreviousPage, this, &CActiveDailyStatisticWidget::OnPreviousPageClicked);
    connect(m_pager, &CPageWidget::sgnNextPage, this, &CActiveDailyStatisticWidget::OnNextPageClicked);
    connect(m_pager, &CPageWidget::sgnGotoPage, this, &CActiveDailyStatisticWidget::OnGotoPageClicked);
    connect(m_header, &QHeaderView::sectionClicked, this, &CActiveDailyStatisticWidget::OnTableSectionClicked);
    connect(CLogicMgr::Instance(), &CLogicMgr::sgnKboActiveRoomDailyFailed, this,
            &CActiveDailyStatisticWidget::OnQueryFailed);
    connect(CLogicMgr::Instance(), &CLogicMgr::sgnKboActiveRoomDailyQueryed, this,
            &CActiveDailyStatisticWidget::OnKboActiveRoomDailyQueryed);
    CExportLogicMgr* exporter = CExportLogicMgr::Instance();
    connect(exporter, &CExportLogicMgr::sgnExportPercentChanged, this, &CActiveDailyStatisticWidget::OnExportPercentChanged);
    connect(exporter, &CExportLogicMgr::sgnExportFinished, this, &CActiveDailyStatisticWidget::OnExportFinished);
    connect(exporter, &CExportLogicMgr::sgnExportFailed, this, &CActiveDailyStatisticWidget::OnExportFailed);
    // Applies the by-day mode to the shared model and proxy and fits the columns; no query is sent
    // here.
    SetSortMode(kDailyByDay);
}

void CActiveDailyStatisticWidget::QueryRange(QDate* begin, QDate* end)
{
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    // In all-time mode the range ends today and starts 30 days earlier, 31 days counting both
    // ends, unless a group started earlier.
    if (mgr->IsAllDate()) {
        // Every day since the earliest group start, so that a group's rows add up to its
        // summary row; the server begins each group's rows at its own start.
        *end = QDate::currentDate();
        *begin = end->addDays(-(kMaxRangeDays - 1));
        const QList<CActiveRoomSum> rows = mgr->RoomRows();
        for (const CActiveRoomSum& row : rows) {
            const QDate start = QDate::fromString(row.strStartDate, Qt::ISODate);
            // For example, if the earliest valid start among the summary rows is 50 days ago,
            // begin moves back to it; invalid or later starts leave the 31-day default.
            if (start.isValid() && start < *begin)
                *begin = start;
        }
    } else {
        *begin = mgr->DateBegin();
        *end = mgr->DateEnd();
    }
}

void CActiveDailyStatisticWidget::Query(int page)
{
    QDate begin;
    QDate end;
    QueryRange(&begin, &end);
    QueryDates(begin, end, page);
}

void CActiveDailyStatisticWidget::QueryDates(const QDate& begin, const QDate& end, int page)
{
    // Pages count from 1: a previous-page click on page 1 asks for page 1 again rather than page
    // 0.
    m_page = qMax(1, page);
    m_query->Start();
    CActiveLogicMgr::Instance()->QueryDaily(begin, end, m_sortMode, m_search, m_page, kDailyPageSize);
}

void CActiveDailyStatisticWidget::OnQueryFailed()
{
    // The failure is passed on as sgnQueryFailed only when Fail reports true.
    if (m_query->Fail())
        emit sgnQueryFailed();
}

bool CActiveDailyStatisticWidget::IsQuerying() const
{
    return m_query->IsQuerying();
}

void CActiveDailyStatisticWidget::SetSortMode(int mode)
{
    // Any value other than kDailyByRoom is treated as by-day.
    m_sortMode = mode == kDailyByRoom ? kDailyByRoom : kDailyByDay;
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    mgr->DailyTableModel()->SetSortMode(m_sortMode);
    CActiveDailyProxyModel* proxy = mgr->DailyProxyModel();
    // The filter key follows the group-name column, 1 by day and 0 by group, matching the model's
    // RoomColumn.
    proxy->setFilterKeyColumn(m_sortMode == kDailyByDay ? 1 : 0);
    // The server orders the rows; a local sort from before would hide that order.
    proxy->sort(-1);
    // Resets the daily sort keys to group name, then start date, both ascending.
    mgr->SetDailySortKeys({{kColRoomName, Qt::AscendingOrder}, {kColStartDate, Qt::AscendingOrder}});
    m_pbtnSortByDate->setChecked(m_sortMode == kDailyByDay);
    m_pbtnSortByRoom->setChecked(m_sortMode == kDailyByRoom);
    FitColumns();
    // Repaints the header so its sort state, read through DailySortState, follows the new keys.
    m_header->viewport()->update();
}

void CActiveDailyStatisticWidget::FitColumns()
{
    const int roomColumn = CActiveLogicMgr::Instance()->DailyTableModel()->RoomColumn();
    // The group-name column of the current mode is passed as the column to fit. The other of the
    // first two columns gets 96 and the operation column 90.
    CActivePageHelper::FitColumns(m_tableView, roomColumn, {{roomColumn == 0 ? 1 : 0, 96}, {kColOperation, 90}});
}

void CActiveDailyStatisticWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A style or font change alters text widths, so the columns are fitted again.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        FitColumns();
}

void CActiveDailyStatisticWidget::OnSortByDateClicked()
{
    SetSortMode(kDailyByDay);
    // A new mode restarts at page 1, because the old page number refers to the other order.
    Query(1);
}

void CActiveDailyStatisticWidget::OnSortByRoomClicked()
{
    SetSortMode(kDailyByRoom);
    Query(1);
}

void CActiveDailyStatisticWidget::OnRefreshClicked()
{
    // Refresh re-queries the page last asked for.
    Query(m_page);
}

void CActiveDailyStatisticWidget::OnSearchEdited(const QString& strText)
{
    // The trimmed text is what goes to the server on the next query and in the export. The proxy
    // filters the rows on screen right away, using the untrimmed text; no query is sent here.
    m_search = strText.trimmed();
    CActiveLogicMgr::Instance()->DailyProxyModel()->SetFilterText(strText);
}

void CActiveDailyStatisticWidget::OnKboActiveRoomDailyQueryed(QList<CActiveDailySum> listDatas, int iCurPage,
                                                              int iPageCount)
{
    // Only the page numbers of the answer are used here.
    Q_UNUSED(listDatas)
    m_query->Finish();
    FitColumns();
    // The server's page, not the requested one, becomes current, so previous and next step from
    // what is shown.
    m_page = qMax(1, iCurPage);
    m_pager->SetPage(iCurPage, iPageCount);
    emit sgnQueryFinished();
}

void CActiveDailyStatisticWidget::OnPreviousPageClicked()
{
    Query(m_page - 1);
}

void CActiveDailyStatisticWidget::OnNextPageClicked()
{
    Query(m_page + 1);
}

void CActiveDailyStatisticWidget::OnGotoPageClicked(int iToPage)
{
    Query(iToPage);
}

void CActiveDailyStatisticWidget::OnTableSectionClicked(int logicalIndex)
{
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    // Header clicks on columns the model marks unsortable are ignored.
    if (!mgr->DailyTableModel()->IsSortable(logicalIndex))
        return;
    CActiveDailyProxyModel* proxy = mgr->DailyProxyModel();
    // A first click on a column sorts descending. A click on the column already sorted descending
    // turns it ascending, and the next click turns it back to descending.
    const Qt::SortOrder order = proxy->sortColumn() == logicalIndex && proxy->sortOrder() == Qt::DescendingOrder
                                    ? Qt::AscendingOrder
                                    : Qt::DescendingOrder;
    // This sorts only the rows of the loaded page, since the model holds one page.
    proxy->sort(logicalIndex, order);
    // Group name stays the first sort key, with the clicked column second.
    mgr->SetDailySortKeys({{kColRoomName, Qt::AscendingOrder}, {logicalIndex, order}});
    m_header->viewport()->update();
}

QHash<QString, QString> CActiveDailyStatisticWidget::ExportParams() const
{
    QDate begin;
    QDate end;
    QueryRange(&begin, &end);
    // Dates go as yyyy-MM-dd. The order follows the mode: group name descending by group,
    // statistic date ascending by day. group_name carries the trimmed search text, which may be
    // empty.
    return {{QStringLiteral("start_date"), begin.toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("end_date"), end.toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("order"), m_sortMode == kDailyByRoom ? QStringLiteral("group_name-desc")
                                                                  : QStringLiteral("stat_date-asc")},
            {QStringLiteral("group_name"), m_search}};
}

QString CActiveDailyStatisticWidget::ExportTipText() const
{
    return m_labelExportTip->text();
}

void CActiveDailyStatisticWidget::OnExportClicked()
{
    // An empty current page blocks the export, even though the server builds the report for the
    // whole range.
    if (CActiveLogicMgr::Instance()->DailyTableModel()->rowCount() == 0) {
        CActivePageHelper::ShowTip(QStringLiteral("当前显示的记录为空，请重新查询"), this);
        return;
    }
    if (CExportLogicMgr::Instance()->GetExportPath().isEmpty()) {
        CActivePageHelper::ShowTip(QStringLiteral("导出目录为空，请先选择"), this);
        return;
    }
    // From here until a finished or failed signal, the button stays disabled and progress updates
    // the tip.
    m_exporting = true;
    m_pbtnExport->setEnabled(false);
    m_labelExportTip->setText(QStringLiteral("报表生成中......"));
    CExportLogicMgr::Instance()->ExportGroupDailyStat(ExportParams());
}

void CActiveDailyStatisticWidget::OnExportPercentChanged(int iNewPercent)
{
    if (m_exporting)
        m_labelExportTip->setText(QStringLiteral("报表生成中:%1%").arg(iNewPercent));
}

void CActiveDailyStatisticWidget::OnExportFinished(int iTaskType, QString strFile)
{
    Q_UNUSED(iTaskType)
    if (!m_exporting)
        return;
    m_exporting = false;
    m_pbtnExport->setEnabled(true);
    m_labelExportTip->clear();
    CMessageBox::information(this, QStringLiteral("%1导出完成").arg(QStringLiteral("群统计")),
                             QStringLiteral("已导出保存到文件%1").arg(CActivePageHelper::FileLink(strFile)));
}

void CActiveDailyStatisticWidget::OnExportFailed(QString strMsg)
{
    if (!m_exporting)
        return;
    m_exporting = false;
    m_pbtnExport->setEnabled(true);
    m_labelExportTip->clear();
    CActivePageHelper::ShowTip(strMsg, this);
}

void CActiveDailyStatisticWidget::OnExportCfgClicked()
{
    CActivePageHelper::RequestExportPath();
}

void CActiveDailyStatisticWidget::OnCancelClicked(const QString& strRoomWxid)
{
    // The delete request is sent only on a confirmed Yes; the question warns that the group's
    // history will be cleared.
    if (CMessageBox::question(this, QStringLiteral("取消监控"),
                              QStringLiteral("取消监控将清空该群的历史记录，是否取消监控？"))
        == QMessageBox::Yes)
        CLogicMgr::Instance()->DelKboActiveRoom(strRoomWxid);
}
