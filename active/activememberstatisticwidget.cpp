/*
 * Builds the member page for one monitored group and drives its queries. Choosing a group, picking
 * or clearing a date range and refreshing all end in a member summary query on the shared
 * CActiveLogicMgr, whose member models the table shows. CActiveQueryState tracks each query from
 * Start to Finish or Fail and shapes the refresh feedback. The page ignores the rows the answer
 * signal carries and only ends its wait. A totals line follows every change of the proxy, and the
 * export writes the rows, in the order shown, to a CSV file.
 */
#include "activememberstatisticwidget.h"

#include "activeconstants.h"
#include "activelogicmgr.h"
#include "activememberitemdelegate.h"
#include "activememberproxymodel.h"
#include "activemembertablemodel.h"
#include "activepagehelper.h"
#include "activequerystate.h"
#include "base/displayformat.h"
#include "export/csvwriter.h"
#include "export/exportlogicmgr.h"
#include "server/logicmgr.h"
#include "widgets/statisticheaderview.h"
#include "widgets/tabdatebutton.h"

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
#include <searchlineedit.h>
#include <zuduvivo.h>

using namespace ActiveConstants;

// Builds the group bar, the tool bar and the table from top to bottom, then connects the widgets,
// the facade and the manager.
CActiveMemberStatisticWidget::CActiveMemberStatisticWidget(QWidget* parent)
    : QWidget(parent), m_query(new CActiveQueryState(this))
{
    setObjectName(QStringLiteral("CActiveMemberStatisticWidget"));
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toRoom = new QFrame(this);
    toRoom->setObjectName(QStringLiteral("frameToRoom"));
    auto* toRoomLayout = new QHBoxLayout(toRoom);
    toRoomLayout->setContentsMargins(12, 6, 12, 6);
    toRoomLayout->setSpacing(6);
    m_btnBack = new QPushButton(QIcon(CActivePageHelper::Img("btn_back.png")), QStringLiteral("返回"), toRoom);
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    toRoomLayout->addWidget(m_btnBack);
    auto* caption = new QLabel(QStringLiteral("群名称"), toRoom);
    caption->setObjectName(QStringLiteral("labelRoomNameCaption"));
    toRoomLayout->addWidget(caption);
    m_labelRoomName = new QLabel(toRoom);
    m_labelRoomName->setObjectName(QStringLiteral("labelRoomName"));
    // Stretch 1 gives the name the spare width, which pushes the totals label to the right end.
    toRoomLayout->addWidget(m_labelRoomName, 1);
    m_labelTotals = new QLabel(toRoom);
    m_labelTotals->setObjectName(QStringLiteral("labelMemberTotals"));
    toRoomLayout->addWidget(m_labelTotals);
    layout->addWidget(toRoom);

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("frameTop"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(12, 6, 12, 6);
    topLayout->setSpacing(8);
    m_tbtnSelectDate = new CTabDateButton(top);
    m_tbtnSelectDate->setObjectName(QStringLiteral("tbtnSelectDate"));
    m_tbtnSelectDate->SetIcons(CActivePageHelper::Img("btn_select_date_enable.png"),
                               CActivePageHelper::Img("btn_select_date_disable.png"));
    m_btnRefresh = new QPushButton(top);
    m_btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    m_query->SetRefreshButton(m_btnRefresh);
    m_lineEditSearch = new CSearchLineEdit(top);
    m_lineEditSearch->setObjectName(QStringLiteral("lineEditSearch"));
    m_lineEditSearch->setPlaceholderText(QStringLiteral("查询成员"));
    m_lineEditSearch->setMaximumWidth(200);
    m_pbtnExportCfg = new QPushButton(QStringLiteral("导出设置"), top);
    m_pbtnExportCfg->setObjectName(QStringLiteral("pbtnExportCfg"));
    m_pbtnExport = new QPushButton(QStringLiteral("导出"), top);
    m_pbtnExport->setObjectName(QStringLiteral("pbtnExport"));
    m_pbtnExport->setToolTip(QStringLiteral("导出按群成员汇总的活跃统计数据"));
    m_tbtnSelectDate->setMinimumWidth(200);
    topLayout->addWidget(m_tbtnSelectDate);
    topLayout->addWidget(m_btnRefresh);
    // The search field takes the spare width; the zero stretch after it adds no space.
    topLayout->addWidget(m_lineEditSearch, 1);
    topLayout->addStretch(0);
    topLayout->addWidget(m_pbtnExportCfg);
    topLayout->addWidget(m_pbtnExport);
    layout->addWidget(top);

    m_tableView = new CHoverTableView(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_header = new CStatisticHeaderView(CStatisticHeaderView::kActiveMemberTable, m_tableView);
    // Held as a QPointer so the header's callback answers "not sortable" instead of using the
    // manager after it is destroyed.
    const QPointer<CActiveLogicMgr> sortSource(mgr);
    m_header->SetSortStateSource([sortSource](int column) {
        return sortSource ? sortSource->MemberSortState(column) : int(CStatisticHeaderView::kNotSortable);
    });
    m_tableView->setHorizontalHeader(m_header);
    // The view shows the manager's shared proxy, not a model of its own, so searches, sorts and
    // query answers all act on what this table shows.
    m_tableView->setModel(mgr->MemberProxyModel());
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    // The table view is the parent, so it owns the delegate.
    m_delegate = new CActiveMemberItemDelegate(m_tableView);
    m_tableView->setItemDelegate(m_delegate);
    m_header->setSectionsClickable(true);
    m_header->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(m_tableView, 1);
    m_query->CoverTable(m_tableView);
    // A refresh click does not query at once: when the query state signals that a refresh is due,
    // OnDelayRefresh runs the query.
    connect(m_query, &CActiveQueryState::sgnRefreshDue, this, &CActiveMemberStatisticWidget::OnDelayRefresh);
    // A refresh whose query failed ends without the success tip.
    connect(this, &CActiveMemberStatisticWidget::sgnQueryFailed, m_query, &CActiveQueryState::RefreshFailed);
    connect(m_btnBack, &QPushButton::clicked, this, &CActiveMemberStatisticWidget::OnBackClicked);
    connect(m_btnRefresh, &QPushButton::clicked, this, &CActiveMemberStatisticWidget::OnRefreshClicked);
    connect(m_pbtnExport, &QPushButton::clicked, this, &CActiveMemberStatisticWidget::OnExportClicked);
    connect(m_pbtnExportCfg, &QPushButton::clicked, this, &CActiveMemberStatisticWidget::OnExportCfgClicked);
    connect(m_lineEditSearch, &QLineEdit::textChanged, this, &CActiveMemberStatisticWidget::OnSearchEdited);
    connect(m_header, &QHeaderView::sectionClicked, this, &CActiveMemberStatisticWidget::OnTableSectionClicked);
    connect(m_tableView, &QAbstractItemView::clicked, this, &CActiveMemberStatisticWidget::OnItemClicked);
    connect(m_tbtnSelectDate, &CTabDateButton::sgnIconClicked, this, &CActiveMemberStatisticWidget::OnTabIconClicked);
    connect(m_tbtnSelectDate, &CTabDateButton::sgnTabClicked, this, &CActiveMemberStatisticWidget::OnTabNameClicked);
    connect(m_tbtnSelectDate, &CTabDateButton::sgnDateCleared, this, &CActiveMemberStatisticWidget::OnDateCleared);
    CLogicMgr* facade = CLogicMgr::Instance();
    // A failed member query from the facade ends the wait through OnQueryFailed.
    connect(facade, &CLogicMgr::sgnKboActiveMemberSumFailed, this,
            &CActiveMemberStatisticWidget::OnQueryFailed);
    // The facade names the group this page shows; each change resets the search and queries again.
    connect(facade, &CLogicMgr::sgnCurActiveRoomChanged, this, &CActiveMemberStatisticWidget::OnRoomWxidChanged);
    connect(facade, &CLogicMgr::sgnKboActiveMemberSumQueryed, this,
            &CActiveMemberStatisticWidget::OnKboActiveMemberSumQueryed);
    connect(mgr, &CActiveLogicMgr::sgnDateChanged, this, &CActiveMemberStatisticWidget::ShowRange);
    // Queries, searches and sorts all reach the proxy.
    QAbstractItemModel* proxy = mgr->MemberProxyModel();
    // The totals count only the rows the proxy passes, so search filtering changes them as well as
    // new answers and sorts.
    auto showTotals = [this]() { m_labelTotals->setText(TotalsText()); };
    connect(proxy, &QAbstractItemModel::modelReset, this, showTotals);
    connect(proxy, &QAbstractItemModel::rowsInserted, this, showTotals);
    connect(proxy, &QAbstractItemModel::rowsRemoved, this, showTotals);
    connect(proxy, &QAbstractItemModel::dataChanged, this, showTotals);
    connect(proxy, &QAbstractItemModel::layoutChanged, this, showTotals);
    // Called once here so the label matches the proxy before any signal arrives.
    showTotals();
    ShowRange();
}

// Sums the raw message-count role over the visible rows, and a member with at least one message
// counts as a speaker. Example: counts 3, 0 and 5 give members 3, speakers 2, messages 8. The sums
// are held in qint64, so adding many int counts does not overflow int. Column 0 is read, but the
// model answers raw roles on any column.
QString CActiveMemberStatisticWidget::TotalsText() const
{
    const QAbstractItemModel* model = CActiveLogicMgr::Instance()->MemberProxyModel();
    const int rows = model->rowCount();
    if (rows == 0)
        return QString();
    qint64 speakers = 0;
    qint64 messages = 0;
    for (int row = 0; row < rows; ++row) {
        const int count = model->index(row, 0).data(kRoleMemberMsgCount).toInt();
        messages += count;
        speakers += count > 0 ? 1 : 0;
    }
    return QStringLiteral("成员 %1 · 总发言人数 %2 · 总发言次数 %3")
        .arg(CDisplayFormat::Count(rows), CDisplayFormat::Count(speakers), CDisplayFormat::Count(messages));
}

void CActiveMemberStatisticWidget::ShowRange()
{
    CActivePageHelper::ShowRange(m_tbtnSelectDate);
}

QTimer* CActiveMemberStatisticWidget::DelayTimer() const
{
    return m_query->DelayTimer();
}

// Marks the query as started, then asks for all time or for the manager's stored range; the
// manager's state decides which, not the date button.
void CActiveMemberStatisticWidget::Query()
{
    m_query->Start();
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    if (mgr->IsAllDate())
        mgr->QueryMemberSumAll();
    else
        mgr->QueryMemberSum(mgr->DateBegin(), mgr->DateEnd());
}

// sgnQueryFailed is emitted only when Fail returns true; the constructor routes it to
// RefreshFailed.
void CActiveMemberStatisticWidget::OnQueryFailed()
{
    if (m_query->Fail())
        emit sgnQueryFailed();
}

bool CActiveMemberStatisticWidget::IsQuerying() const
{
    return m_query->IsQuerying();
}

// TakeRange turns the picker's seconds into dates and can refuse them with a tip shown on this
// page. A range it accepts is queried at once, and the date button is redrawn.
bool CActiveMemberStatisticWidget::ApplyRange(qint64 beginSecs, qint64 endSecs)
{
    QDate begin;
    QDate end;
    if (!CActivePageHelper::TakeRange(beginSecs, endSecs, this, &begin, &end))
        return false;
    m_query->Start();
    // Calls QueryMemberSum directly rather than Query, so the chosen dates are used whatever
    // IsAllDate says.
    CActiveLogicMgr::Instance()->QueryMemberSum(begin, end);
    ShowRange();
    return true;
}

// The picker calls back with the chosen seconds. A refusal already showed its tip inside
// ApplyRange, so the result is dropped here.
void CActiveMemberStatisticWidget::OnTabIconClicked()
{
    CActivePageHelper::PickRange(this, m_tbtnSelectDate,
                                 [this](qint64 begin, qint64 end) { ApplyRange(begin, end); });
}

// Clicking the tab name opens the same picker as the icon.
void CActiveMemberStatisticWidget::OnTabNameClicked(QString strTabName)
{
    Q_UNUSED(strTabName)
    OnTabIconClicked();
}

// Switches the manager to all time before querying, so Query takes the all-time branch.
void CActiveMemberStatisticWidget::OnDateCleared()
{
    CActiveLogicMgr::Instance()->SetAllDate(true);
    ShowRange();
    Query();
}

// The name label, the cleared search and the date button are set before the query, so the old
// group's search text does not hide the new group's members.
void CActiveMemberStatisticWidget::OnRoomWxidChanged(QString strRoomWxid)
{
    m_roomWxid = strRoomWxid;
    m_labelRoomName->setText(ZUdUvivo::Instance()->NickName(strRoomWxid, QString()));
    m_lineEditSearch->clear();
    ShowRange();
    Query();
}

// Only starts the refresh flow; the query itself runs from OnDelayRefresh once the query state
// signals that it is due.
void CActiveMemberStatisticWidget::OnRefreshClicked()
{
    m_query->StartRefresh();
}

// The delay timer is stopped before querying, so one due refresh gives one query.
void CActiveMemberStatisticWidget::OnDelayRefresh()
{
    m_query->DelayTimer()->stop();
    Query();
}

// Tells the query state that an answer came; it decides which refresh feedback this page shows.
void CActiveMemberStatisticWidget::OnTimeoutRefresh()
{
    m_query->RefreshAnswered(this);
}

// The rows reach the table through the manager's model; here only the wait ends.
void CActiveMemberStatisticWidget::OnKboActiveMemberSumQueryed(QList<CActiveMemberSum> listDatas)
{
    Q_UNUSED(listDatas)
    OnQueryMemberFinished();
}

// Ends the query, then lets the query state close any pending refresh.
void CActiveMemberStatisticWidget::OnQueryMemberFinished()
{
    m_query->Finish();
    OnTimeoutRefresh();
}

// Filters the shared proxy on the name column; the totals follow through the proxy's signals.
void CActiveMemberStatisticWidget::OnSearchEdited(const QString& strText)
{
    CActiveLogicMgr::Instance()->MemberProxyModel()->SetFilterText(strText);
}

// Only passes the click on; this page changes nothing itself on back.
void CActiveMemberStatisticWidget::OnBackClicked()
{
    emit sgnBackClicked();
}

void CActiveMemberStatisticWidget::OnItemClicked()
{
}

// Clicks on unsortable columns are ignored. A click on the column already sorted descending sorts
// it ascending; any other click sorts descending. Example: the first click on the message-count
// column sorts descending, the second ascending, the third descending again.
void CActiveMemberStatisticWidget::OnTableSectionClicked(int logicalIndex)
{
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    if (!mgr->MemberTableModel()->IsSortable(logicalIndex))
        return;
    CActiveMemberProxyModel* proxy = mgr->MemberProxyModel();
    const Qt::SortOrder order = proxy->sortColumn() == logicalIndex && proxy->sortOrder() == Qt::DescendingOrder
                                    ? Qt::AscendingOrder
                                    : Qt::DescendingOrder;
    proxy->sort(logicalIndex, order);
    // The header reads its marks through MemberSortState, so its viewport is repainted to show the
    // new sort.
    m_header->viewport()->update();
}

// The column order must match the fields WriteMemberCsv writes for each row.
QStringList CActiveMemberStatisticWidget::CsvHeader()
{
    return {QStringLiteral("成员ID"),   QStringLiteral("成员账号"),   QStringLiteral("成员自昵称"),
            QStringLiteral("成员好友备注"), QStringLiteral("成员群昵称"),  QStringLiteral("总发言次数"),
            QStringLiteral("活跃天数"),   QStringLiteral("入群时间"),   QStringLiteral("最后发言时间")};
}

// Each row's account, nickname and remark come from the host's user info, and the remark is
// written only for friends. The group nickname is looked up within roomWxid. Times go through the
// table's TimeText, so unset times read "--".
bool CActiveMemberStatisticWidget::WriteMemberCsv(const QString& path, const QString& roomWxid,
                                                  const QList<CActiveMemberSum>& rows)
{
    // Written aside and put in place whole: a failed export leaves no partial file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    CCsvWriter writer(&file);
    writer.WriteRow(CsvHeader());
    ZUdUvivo* host = ZUdUvivo::Instance();
    for (const CActiveMemberSum& row : rows) {
        const QVnUserInfo info = host->UserInfo(row.strMemberWxid);
        writer.WriteRow({row.strMemberWxid, info.account, info.nickname,
                         host->IsFriend(row.strMemberWxid) ? info.remark : QString(),
                         host->NickName(row.strMemberWxid, roomWxid), QString::number(row.iMsgCount),
                         QString::number(row.iActiveDays), CActiveMemberTableModel::TimeText(row.dtJoin),
                         CActiveMemberTableModel::TimeText(row.dtLastMsg)});
    }
    // When the writer fails, the save is cancelled, and any earlier file at path stays as it was.
    if (!writer.Finish()) {
        file.cancelWriting();
        return false;
    }
    // commit can still fail, and its result is the export's result.
    return file.commit();
}

// Refuses with a tip when no row is shown or no export directory is set; a cancelled save dialog
// ends without a message.
void CActiveMemberStatisticWidget::OnExportClicked()
{
    CActiveLogicMgr* mgr = CActiveLogicMgr::Instance();
    CActiveMemberProxyModel* proxy = mgr->MemberProxyModel();
    if (proxy->rowCount() == 0) {
        CActivePageHelper::ShowTip(QStringLiteral("当前显示的记录为空，请重新查询"), this);
        return;
    }
    if (CExportLogicMgr::Instance()->GetExportPath().isEmpty()) {
        CActivePageHelper::ShowTip(QStringLiteral("导出目录为空，请先选择"), this);
        return;
    }
    // The group's nickname goes into the name the save dialog suggests.
    const QString name = ZUdUvivo::Instance()->NickName(m_roomWxid, QString());
    const QString path = CActivePageHelper::AskSavePath(this, QStringLiteral("群成员统计 群 [%1] ").arg(name));
    if (path.isEmpty())
        return;
    // The visible rows, in the order shown.
    const QList<CActiveMemberSum> all = mgr->MemberTableModel()->Rows();
    QList<CActiveMemberSum> rows;
    // Maps each proxy row to its source row; value returns a default row for an out-of-range index
    // instead of failing.
    for (int row = 0; row < proxy->rowCount(); ++row)
        rows.append(all.value(proxy->mapToSource(proxy->index(row, 0)).row()));
    if (!WriteMemberCsv(path, m_roomWxid, rows)) {
        CActivePageHelper::ShowTip(QStringLiteral("保存文件失败：%1").arg(path), this);
        return;
    }
    CMessageBox::information(this, QStringLiteral("群成员统计导出完成"),
                             QStringLiteral("已导出保存到文件%1").arg(CActivePageHelper::FileLink(path)));
}

// Asks for the export directory that OnExportClicked checks.
void CActiveMemberStatisticWidget::OnExportCfgClicked()
{
    CActivePageHelper::RequestExportPath();
}
