/*
 * Builds the group summary page: the KPI bar, the room table with a totals row, and a bar with the
 * checked groups' sums and the export buttons. The check boxes are the view's row selection.
 * Delegate clicks, the header's select-all and row changes all end in the selection model, and
 * UpdateTotals derives the bar's figures and the header's tri-state check from it. Queries go out
 * through the logic manager. Facade signals answer them, end the covering wait and feed the
 * overview, whose trends go back into the table model. Join and leave counts fetch members through
 * the facade and pop them up at the clicked point.
 */
#include "activeroomstatisticwidget.h"

#include "activeconstants.h"
#include "base/displayformat.h"
#include "activejoinmemberframe.h"
#include "activekpibar.h"
#include "activeleavememberlisttip.h"
#include "activelogicmgr.h"
#include "activepagehelper.h"
#include "activequerystate.h"
#include "activeroomitemdelegate.h"
#include "activeroomproxymodel.h"
#include "activeoverview.h"
#include "activeroomtablemodel.h"
#include "activetotalsrow.h"
#include "export/csvwriter.h"
#include "server/logicmgr.h"
#include "widgets/statisticheaderview.h"
#include "widgets/wrapbar.h"

#include <QEvent>
#include <QFile>
#include <QSaveFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <hovertableview.h>
#include <messagebox.h>
#include <usertagmgr.h>
#include <zuduvivo.h>

using namespace ActiveConstants;

namespace {
// Gives the six figure columns in the order of the last six captions of CsvHeader. The total line
// passes a summed row, so its ratio comes from the summed counts: groups of 100 members with 20
// talkers and 400 with 40 give 60 of 500, "12.00%", not the mean of 20% and 10%.
QStringList Figures(const CActiveRoomSum& row)
{
    return {QString::number(row.iMemberNumber), QString::number(row.iJoinCount), QString::number(row.iLeaveCount),
            QString::number(row.iTalkerCount),  QString::number(row.iMsgCount),  row.RatioText()};
}
} // namespace

CActiveRoomStatisticWidget::CActiveRoomStatisticWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CActiveRoomStatisticWidget"));
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_overview = new CActiveOverview(this);
    m_kpiBar = new CActiveKpiBar(m_overview, this);
    layout->addWidget(m_kpiBar);

    m_tableView = new CHoverTableView(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_header = new CStatisticHeaderView(CStatisticHeaderView::kActiveRoomTable, m_tableView);
    // The header keeps this lambda. The QPointer makes it report every column as not sortable once
    // the manager is gone, instead of calling a dead object.
    const QPointer<CActiveLogicMgr> sortSource(mgr);
    m_header->SetSortStateSource([sortSource](int column) {
        return sortSource ? sortSource->RoomSortState(column) : int(CStatisticHeaderView::kNotSortable);
    });
    // Draws the header's select-all check box, whose clicks come back as sgnSelectAllChecked.
    m_header->SetShowCheck(true);
    m_tableView->setHorizontalHeader(m_header);
    // This is the same proxy that OnSearchEdited filters and OnTableSectionClicked sorts.
    m_tableView->setModel(mgr->RoomProxyModel());
    // The mouse selects nothing. Rows are selected only by the select calls below, which work in
    // any selection mode.
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_delegate = new CActiveRoomItemDelegate(m_tableView);
    m_tableView->setItemDelegate(m_delegate);
    m_header->setSectionsClickable(true);
    m_header->setMinimumSectionSize(48);
    FitColumns();
    layout->addWidget(m_tableView, 1);
    m_totalsRow = new CActiveTotalsRow(m_tableView, this);
    layout->addWidget(m_totalsRow);

    m_query = new CActiveQueryState(this);
    m_query->CoverTable(m_tableView);

    auto* bar = new CWrapBar(this);
    bar->setObjectName(QStringLiteral("frameSum"));
    bar->SetContentsMargins(12, 8, 12, 8);
    QHBoxLayout* barLayout = bar->Leading();
    barLayout->setSpacing(4);
    barLayout->addWidget(new QLabel(QStringLiteral("已勾选"), bar));
    m_labelCheckCount = new QLabel(QStringLiteral("0"), bar);
    m_labelCheckCount->setObjectName(QStringLiteral("labelCheckCount"));
    barLayout->addWidget(m_labelCheckCount);
    barLayout->addWidget(new QLabel(QStringLiteral("个群汇总数据"), bar));
    // The selection's figures: in a narrow window they go below, the buttons stay beside the count.
    barLayout = bar->Middle();
    barLayout->setSpacing(4);
    m_labelMemberCount = AddFigure(barLayout, QStringLiteral("群成员"), "labelMemberCount");
    m_labelEnterMemberCount = AddFigure(barLayout, QStringLiteral("进群"), "labelEnterMemberCount");
    m_labelLeaveMemberCount = AddFigure(barLayout, QStringLiteral("退群"), "labelLeaveMemberCount");
    m_labelMsgMemberCount = AddFigure(barLayout, QStringLiteral("发言人数"), "labelMsgMemberCount");
    m_labelMsgCount = AddFigure(barLayout, QStringLiteral("发言次数"), "labelMsgCount");
    m_labelMsgRate = AddFigure(barLayout, QStringLiteral("占比"), "labelMsgRate");
    barLayout = bar->Trailing();
    m_pbtnExportCfg = new QPushButton(QStringLiteral("导出设置"), bar);
    m_pbtnExportCfg->setObjectName(QStringLiteral("pbtnExportCfg"));
    m_pbtnExport = new QPushButton(QStringLiteral("导出"), bar);
    m_pbtnExport->setObjectName(QStringLiteral("pbtnExport"));
    m_pbtnExport->setToolTip(QStringLiteral("导出勾选的群汇总数据"));
    barLayout->addWidget(m_pbtnExportCfg);
    barLayout->addWidget(m_pbtnExport);
    layout->addWidget(bar);

    m_joinFrame = new CActiveJoinMemberFrame(this);
    m_leaveTip = new CActiveLeaveMemberListTip(this);

    connect(m_pbtnExport, &QPushButton::clicked, this, &CActiveRoomStatisticWidget::OnExportClicked);
    connect(m_pbtnExportCfg, &QPushButton::clicked, this, &CActiveRoomStatisticWidget::OnExportCfgClicked);
    connect(m_header, &QHeaderView::sectionClicked, this, &CActiveRoomStatisticWidget::OnTableSectionClicked);
    connect(m_header, &CStatisticHeaderView::sgnSelectAllChecked, this, &CActiveRoomStatisticWidget::OnSelectAllChecked);
    // setModel replaces the view's selection model, so the selection model is fetched only after
    // setModel has run.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CActiveRoomStatisticWidget::OnSelectionChanged);
    connect(m_delegate, &CActiveRoomItemDelegate::sgnCheckClicked, this, &CActiveRoomStatisticWidget::OnCheckClicked);
    connect(m_delegate, &CActiveRoomItemDelegate::sgnDetailClicked, this, &CActiveRoomStatisticWidget::OnDetailClicked);
    connect(m_delegate, &CActiveRoomItemDelegate::sgnCancelClicked, this, &CActiveRoomStatisticWidget::OnCancelClicked);
    connect(m_delegate, &CActiveRoomItemDelegate::sgnJoinCountClicked, this,
            &CActiveRoomStatisticWidget::OnJoinCountClicked);
    connect(m_delegate, &CActiveRoomItemDelegate::sgnLeaveCountClicked, this,
            &CActiveRoomStatisticWidget::OnLeaveCountClicked);
    // A reset of the rows drops the selection without a selectionChanged signal.
    connect(mgr->RoomProxyModel(), &QAbstractItemModel::modelReset, this, &CActiveRoomStatisticWidget::UpdateTotals);
    // Rows removed from the proxy can take checked rows with them, so the figures are counted
    // again.
    connect(mgr->RoomProxyModel(), &QAbstractItemModel::rowsRemoved, this, &CActiveRoomStatisticWidget::UpdateTotals);
    // A group no longer monitored leaves the header's figures too.
    connect(mgr->RoomTableModel(), &QAbstractItemModel::rowsRemoved, this,
            [this]() { m_overview->SetCurrent(CActiveLogicMgr::Instance()->RoomRows()); });
    // Trends the overview computes are handed to the table model, which refreshes the messages
    // column with them.
    connect(m_overview, &CActiveOverview::sgnTrendsChanged, this, [this]() {
        CActiveLogicMgr::Instance()->RoomTableModel()->SetTrends(m_overview->Trends(), m_overview->TrendBegin(),
                                                                 m_overview->Today());
    });

    CLogicMgr* facade = CLogicMgr::Instance();
    connect(facade, &CLogicMgr::sgnKboActiveRoomSumFailed, this, &CActiveRoomStatisticWidget::OnQueryFailed);
    connect(facade, &CLogicMgr::sgnKboActiveRoomSumQueryed, this, &CActiveRoomStatisticWidget::OnKboActiveRoomSumQueryed);
    connect(facade, &CLogicMgr::sgnKboActiveRoomDeleted, this, &CActiveRoomStatisticWidget::OnKboActiveRoomDeleted);
    connect(facade, &CLogicMgr::sgnKboActiveRoomListAdded, this, &CActiveRoomStatisticWidget::OnKboActiveRoomListAdded);
    // Detail rows go straight into the join frame. Using the frame as the context object ends the
    // connection together with the frame.
    connect(facade, &CLogicMgr::sgnKboActiveEnterDetailsQueryed, m_joinFrame,
            [this](QString strRoomWxid, QList<CActiveEnterMemberInfo> listDatas) {
                m_joinFrame->SetDetails(strRoomWxid, listDatas);
            });
    connect(facade, &CLogicMgr::sgnKboActiveEnterQueryed, this, &CActiveRoomStatisticWidget::OnKboActiveEnterQueryed);
    connect(facade, &CLogicMgr::sgnKboActiveLeaveQueryed, this, &CActiveRoomStatisticWidget::OnKboActiveLeaveQueryed);
    // Fills the bar at once, with zero counts and "-" for the ratio until a row is checked.
    UpdateTotals();
}

void CActiveRoomStatisticWidget::FitColumns()
{
    // The operation column holds both links; the name column starts after the check box. A
    // narrow window (1024 wide) keeps every column in view: the trend line gets shorter.
    CActivePageHelper::FitColumns(m_tableView, kColRoomName, {{kColOperation, 130}, {kColTalkNumber, 116}},
                                  {{kColOperation, 104}, {kColTalkNumber, 80}});
}

// Column widths depend on the font, so a new style or font sizes them again. The base handler runs
// first.
void CActiveRoomStatisticWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        FitColumns();
}

// Adds a caption and an empty value label to the bar, then 8 pixels of space before the next pair.
// It returns the value label for UpdateTotals to fill. The cast holds because every caller passes
// the bar's middle QHBoxLayout.
QLabel* CActiveRoomStatisticWidget::AddFigure(QLayout* layout, const QString& caption, const char* name)
{
    auto* captionLabel = new QLabel(caption, this);
    captionLabel->setObjectName(QStringLiteral("labelSumCaption"));
    auto* value = new QLabel(this);
    value->setObjectName(QString::fromLatin1(name));
    value->setMinimumWidth(24);
    layout->addWidget(captionLabel);
    layout->addWidget(value);
    static_cast<QHBoxLayout*>(layout)->addSpacing(8);
    return value;
}

// Covers the table only; no query is sent.
void CActiveRoomStatisticWidget::ShowQuerying()
{
    m_query->Start();
}

// Covers the table first. All-date mode asks for everything; otherwise the manager's begin and end
// days bound the query.
void CActiveRoomStatisticWidget::Query()
{
    m_query->Start();
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    if (mgr->IsAllDate())
        mgr->QueryRoomSumAll();
    else
        mgr->QueryRoomSum(mgr->DateBegin(), mgr->DateEnd());
}

// The failure is passed on only when the query state's Fail returns true.
void CActiveRoomStatisticWidget::OnQueryFailed()
{
    if (m_query->Fail())
        emit sgnQueryFailed();
}

bool CActiveRoomStatisticWidget::IsQuerying() const
{
    return m_query->IsQuerying();
}

void CActiveRoomStatisticWidget::OnRefreshClicked()
{
    Query();
}

// The filter text goes to the shared proxy, whose filter column is the group name.
void CActiveRoomStatisticWidget::OnSearchEdited(const QString& strText)
{
    CActiveLogicMgr::Instance()->RoomProxyModel()->SetFilterText(strText);
}

void CActiveRoomStatisticWidget::OnKboActiveRoomSumQueryed(QList<CActiveRoomSum> listDatas)
{
    // The answer is for the manager's range (whoever asked): the header compares it with the
    // period before and the rows get their trends.
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    // SetCurrent comes before Start. In all-date mode Start gets null begin and end dates, and
    // today is passed in both cases.
    m_overview->SetCurrent(listDatas);
    if (mgr->IsAllDate())
        m_overview->Start(QDate(), QDate(), QDate::currentDate());
    else
        m_overview->Start(mgr->DateBegin(), mgr->DateEnd(), QDate::currentDate());
    m_query->Finish();
    FitColumns();
    // The header is set to unchecked here. UpdateTotals then moves it to partial or full if rows
    // are still selected, repainting only when the state changes.
    m_header->SetCheckState(Qt::Unchecked);
    m_header->viewport()->update();
    UpdateTotals();
    emit sgnQueryFinished();
}

// The tip names the group by its nickname, with an empty fallback, and then the figures are
// counted again.
void CActiveRoomStatisticWidget::OnKboActiveRoomDeleted(QString strRoomWxid)
{
    CActivePageHelper::ShowTip(QStringLiteral("已成功取消群 [%1] 的群统计监控")
                                   .arg(ZUdUvivo::Instance()->NickName(strRoomWxid, QString())),
                               this);
    UpdateTotals();
}

// Added groups reload the whole summary rather than inserting rows.
void CActiveRoomStatisticWidget::OnKboActiveRoomListAdded(QStringList listRoomWxid, int iBeforeRoomCount)
{
    Q_UNUSED(listRoomWxid)
    Q_UNUSED(iBeforeRoomCount)
    Query();
}

// Walks the proxy's rows, so rows hidden by the search filter are never counted, and maps each
// selected row to its source row in the model's list. isRowSelected needs every column of the row
// selected, which the Rows flag on each select call here provides.
QList<CActiveRoomSum> CActiveRoomStatisticWidget::CheckedRows() const
{
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    CActiveRoomProxyModel* proxy = mgr->RoomProxyModel();
    const QList<CActiveRoomSum> rows = mgr->RoomTableModel()->Rows();
    QList<CActiveRoomSum> checked;
    for (int row = 0; row < proxy->rowCount(); ++row) {
        const QModelIndex index = proxy->index(row, 0);
        if (m_tableView->selectionModel()->isRowSelected(row, QModelIndex()))
            checked.append(rows.value(proxy->mapToSource(index).row()));
    }
    return checked;
}

// Selects or deselects every visible row whose group id matches. A group hidden by the filter is
// left as it is.
void CActiveRoomStatisticWidget::SetChecked(const QString& roomWxid, bool checked)
{
    CActiveRoomProxyModel* proxy = CActiveLogicMgr::Instance()->RoomProxyModel();
    for (int row = 0; row < proxy->rowCount(); ++row) {
        const QModelIndex index = proxy->index(row, 0);
        if (index.data(kRoleRoomWxid).toString() == roomWxid)
            m_tableView->selectionModel()->select(index, (checked ? QItemSelectionModel::Select
                                                                  : QItemSelectionModel::Deselect)
                                                             | QItemSelectionModel::Rows);
    }
}

// The row indexes the view's model, the proxy. Toggling the whole row fires selectionChanged,
// which recounts the totals.
void CActiveRoomStatisticWidget::OnCheckClicked(int row)
{
    const QModelIndex index = m_tableView->model()->index(row, 0);
    m_tableView->selectionModel()->select(index, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

void CActiveRoomStatisticWidget::OnSelectAllChecked(bool bchecked)
{
    // The view takes no selection from the mouse (the check boxes do that), so select here.
    QAbstractItemModel* model = m_tableView->model();
    // With rows present, the selection spans from the first cell to the last. Unchecking, or an
    // empty table, clears it.
    if (bchecked && model->rowCount() > 0)
        m_tableView->selectionModel()->select(
            QItemSelection(model->index(0, 0), model->index(model->rowCount() - 1, model->columnCount() - 1)),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    else
        m_tableView->selectionModel()->clearSelection();
}

// The changed ranges are ignored; the totals are always counted from the whole selection.
void CActiveRoomStatisticWidget::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    Q_UNUSED(selected)
    Q_UNUSED(deselected)
    UpdateTotals();
}

// Sums the checked rows and shows them. The header's state compares the checked count with the
// proxy's row count. With 5 rows, 0 checked is unchecked, 2 is partial and 5 is checked. An empty
// table with nothing checked stays unchecked, because the empty case is tested first.
void CActiveRoomStatisticWidget::UpdateTotals()
{
    const QList<CActiveRoomSum> checked = CheckedRows();
    CActiveRoomSum sum;
    for (const CActiveRoomSum& row : checked)
        sum += row;
    m_labelCheckCount->setText(CDisplayFormat::Count(checked.size()));
    m_labelMemberCount->setText(CDisplayFormat::Count(sum.iMemberNumber));
    m_labelEnterMemberCount->setText(CDisplayFormat::Count(sum.iJoinCount));
    m_labelLeaveMemberCount->setText(CDisplayFormat::Count(sum.iLeaveCount));
    m_labelMsgMemberCount->setText(CDisplayFormat::Count(sum.iTalkerCount));
    m_labelMsgCount->setText(CDisplayFormat::Count(sum.iMsgCount));
    // Nothing checked shows "-" rather than the ratio of an empty sum.
    m_labelMsgRate->setText(checked.isEmpty() ? QStringLiteral("-") : sum.RatioText());
    const int total = m_tableView->model()->rowCount();
    const int state = checked.isEmpty() ? Qt::Unchecked
                      : checked.size() == total ? Qt::Checked
                                                : Qt::PartiallyChecked;
    if (state != m_header->CheckState()) {
        m_header->SetCheckState(state);
        m_header->viewport()->update();
    }
}

// A click on a sortable column sorts it descending. A second click, while it is sorted descending,
// turns it ascending, and a third turns it back to descending. Columns the table model calls
// unsortable ignore clicks.
void CActiveRoomStatisticWidget::OnTableSectionClicked(int logicalIndex)
{
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    if (!mgr->RoomTableModel()->IsSortable(logicalIndex))
        return;
    CActiveRoomProxyModel* proxy = mgr->RoomProxyModel();
    const Qt::SortOrder order = proxy->sortColumn() == logicalIndex && proxy->sortOrder() == Qt::DescendingOrder
                                    ? Qt::AscendingOrder
                                    : Qt::DescendingOrder;
    proxy->sort(logicalIndex, order);
    m_header->viewport()->update();
}

// Details open only for groups the account is still in. For other groups a tip is shown and no
// signal goes out.
void CActiveRoomStatisticWidget::OnDetailClicked(const QString& strRoomWxid)
{
    if (!ZUdUvivo::Instance()->GetAllRoomIdSet().contains(strRoomWxid)) {
        CActivePageHelper::ShowTip(QStringLiteral("你已不在此群！"), this);
        return;
    }
    emit sgnDetailClicked(strRoomWxid);
}

// Nothing is removed here. After a Yes the facade deletes the group, and its deletion signal
// reaches OnKboActiveRoomDeleted.
void CActiveRoomStatisticWidget::OnCancelClicked(const QString& strRoomWxid)
{
    if (CMessageBox::question(this, QStringLiteral("取消监控"),
                              QStringLiteral("取消监控将清空该群的历史记录，是否取消监控？"))
        == QMessageBox::Yes)
        CLogicMgr::Instance()->DelKboActiveRoom(strRoomWxid);
}

// The click point travels with the request and comes back in the answer, where
// OnKboActiveEnterQueryed places the frame at it. All-date mode asks for every record; otherwise
// the manager's range is used.
void CActiveRoomStatisticWidget::OnJoinCountClicked(const QString& strRoomWxid, const QPoint& point)
{
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    if (mgr->IsAllDate())
        CLogicMgr::Instance()->GetKboActiveEnterAllDatas(strRoomWxid, point);
    else
        CLogicMgr::Instance()->GetKboActiveEnterRangeDatas(strRoomWxid, mgr->DateBegin(), mgr->DateEnd(), point);
}

// Works the same as the join count, for members who left; the answer reaches
// OnKboActiveLeaveQueryed.
void CActiveRoomStatisticWidget::OnLeaveCountClicked(const QString& strRoomWxid, const QPoint& point)
{
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    if (mgr->IsAllDate())
        CLogicMgr::Instance()->GetKboActiveLeaveAllDatas(strRoomWxid, point);
    else
        CLogicMgr::Instance()->GetKboActiveLeaveRangeDatas(strRoomWxid, mgr->DateBegin(), mgr->DateEnd(), point);
}

// The frame is filled before it pops up at the point sent with the request.
void CActiveRoomStatisticWidget::OnKboActiveEnterQueryed(QString strRoomWxid, QSet<QString> listMembers, QPoint pnt)
{
    m_joinFrame->SetMembers(strRoomWxid, listMembers);
    m_joinFrame->PopupAt(pnt);
}

void CActiveRoomStatisticWidget::OnKboActiveLeaveQueryed(QString strRoomWxid, QList<CActiveLeaveMemberInfo> listDatas,
                                                          QPoint pnt)
{
    Q_UNUSED(strRoomWxid)
    m_leaveTip->SetDatas(listDatas);
    m_leaveTip->PopupAt(pnt);
}

// Four text columns, then the six columns of Figures in the same order. WriteRoomCsv relies on
// both lists lining up.
QStringList CActiveRoomStatisticWidget::CsvHeader()
{
    return {QStringLiteral("群id"),     QStringLiteral("群聊"),     QStringLiteral("标签"),
            QStringLiteral("监控开始日期"), QStringLiteral("群成员数"),   QStringLiteral("进群人数"),
            QStringLiteral("退群人数"),   QStringLiteral("总发言人数"), QStringLiteral("总发言次数"),
            QStringLiteral("发言人数占比")};
}

bool CActiveRoomStatisticWidget::WriteRoomCsv(const QString& path, const QList<CActiveRoomSum>& rows)
{
    // Written aside and put in place whole: a failed export leaves no partial file.
    QSaveFile file(path);
    // A path that cannot be opened returns false before anything is written.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    CCsvWriter writer(&file);
    writer.WriteRow(CsvHeader());
    ZUdUvivo* host = ZUdUvivo::Instance();
    CActiveRoomSum sum;
    for (const CActiveRoomSum& row : rows) {
        // The total is summed while the rows are written, so it covers exactly the exported rows.
        sum += row;
        // Tags are joined with "、", and a group without a start date gets "--", as in the table.
        writer.WriteRow(QStringList{row.strRoomWxid, host->NickName(row.strRoomWxid, QString()),
                                    CUserTagMgr::RoomTags(row.strRoomWxid).join(QStringLiteral("、")),
                                    row.strStartDate.isEmpty() ? QStringLiteral("--")
                                                               : CDisplayFormat::DayFromIso(row.strStartDate)}
                        + Figures(row));
    }
    // The total line puts "汇总" in the first cell and leaves the other three text cells empty, so
    // its figures sit under the right captions.
    writer.WriteRow(QStringList{QStringLiteral("汇总"), QString(), QString(), QString()} + Figures(sum));
    // If the writer reports a failure, the temporary file is dropped and the target file is left
    // untouched.
    if (!writer.Finish()) {
        file.cancelWriting();
        return false;
    }
    // The result of commit decides success, so a failed final write also returns false.
    return file.commit();
}

void CActiveRoomStatisticWidget::OnExportClicked()
{
    // Only checked rows are exported, in table order. If none are checked, a tip is shown and the
    // export ends.
    const QList<CActiveRoomSum> rows = CheckedRows();
    if (rows.isEmpty()) {
        CActivePageHelper::ShowTip(QStringLiteral("请先选择待导出的群"), this);
        return;
    }
    const QString path = CActivePageHelper::AskSavePath(this, QStringLiteral("群统计"));
    // An empty path from the dialog ends the export without a message.
    if (path.isEmpty())
        return;
    if (!WriteRoomCsv(path, rows)) {
        CActivePageHelper::ShowTip(QStringLiteral("保存文件失败：%1").arg(path), this);
        return;
    }
    CMessageBox::information(this, QStringLiteral("群统计导出完成"),
                             QStringLiteral("已导出保存到文件%1").arg(CActivePageHelper::FileLink(path)));
}

void CActiveRoomStatisticWidget::OnExportCfgClicked()
{
    CActivePageHelper::RequestExportPath();
}
