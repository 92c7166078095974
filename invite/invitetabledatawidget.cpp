/*
 * Shows the invitation rank table for the current group in CLogicMgr, or for all groups when that
 * id is empty. The table shows CInviteLogicMgr's result proxy. Query asks CLogicMgr for the rank
 * with the current group and an optional date range, and the answer comes back through
 * sgnKboInviteResultQueryed or sgnKboInviteRankFailed, either of which can end the busy refresh
 * state. Searching and sorting act locally on the proxy, and the header reads each column's sort
 * mark back from the manager. The page also builds the encouragement line from CPluginCfgMgr,
 * opens the invitee tip for a record, clears stored data and exports the visible rows as CSV.
 */
#include "invitetabledatawidget.h"

#include "base/displayformat.h"
#include "config/inviteroomset.h"
#include "config/plugincfgmgr.h"
#include "export/csvwriter.h"
#include "inviteconstants.h"
#include "inviteelisttip.h"
#include "invitelogicmgr.h"
#include "inviteotherframe.h"
#include "inviterecorddelegate.h"
#include "inviteresultproxymodel.h"
#include "inviteresulttablemodel.h"
#include "server/logicmgr.h"
#include "widgets/statisticheaderview.h"
#include "widgets/tabdatebutton.h"
#include "widgets/wrapbar.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QSaveFile>
#include <QTableView>
#include <QVBoxLayout>
#include <filedialog.h>
#include <filterpopupfriendtime.h>
#include <messagebox.h>
#include <zuduvivo.h>

using namespace InviteConstants;

namespace {
// Used both when building the button and in EndRefresh, which puts the icon back after the busy
// state removed it.
const QString kRefreshIcon = QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_refresh.png");
const QString kTipTitle = QStringLiteral("提示信息");
}

CInviteTableDataWidget::CInviteTableDataWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CInviteTableDataWidget"));
    setAttribute(Qt::WA_StyledBackground);
    CInviteLogicMgr* mgr = CInviteLogicMgr::Instance();
    CLogicMgr* facade = CLogicMgr::Instance();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);

    // Refresh and the group's encouragement.
    auto* top = new QHBoxLayout;
    m_btnRefresh = new QPushButton(QIcon(kRefreshIcon), QStringLiteral("刷新"), this);
    m_btnRefresh->setObjectName(QStringLiteral("pbtnRefresh"));
    m_btnRefresh->setCursor(Qt::PointingHandCursor);
    m_btnRefresh->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    top->addWidget(m_btnRefresh);
    top->addSpacing(12);
    m_labelEncourage = new QLabel(this);
    m_labelEncourage->setObjectName(QStringLiteral("labelEncourage"));
    m_labelEncourage->setTextFormat(Qt::PlainText);
    // The line is elided to the room it gets; it must not push the refresh button narrower.
    m_labelEncourage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(m_labelEncourage, 1);
    m_btnEncourageSet = new QPushButton(QStringLiteral("修改"), this);
    m_btnEncourageSet->setObjectName(QStringLiteral("pbtnRoomEncourageSet"));
    m_btnEncourageSet->setCursor(Qt::PointingHandCursor);
    top->addWidget(m_btnEncourageSet);
    layout->addLayout(top);

    // Days, search and the table's tools; in a narrow window the tools go below.
    auto* toolBar = new CWrapBar(this);
    toolBar->setObjectName(QStringLiteral("frameInviteTools"));
    toolBar->SetContentsMargins(0, 0, 0, 0);
    QHBoxLayout* tools = toolBar->Leading();
    m_dateButton = new CTabDateButton(this);
    m_dateButton->SetIcons(QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_date_checked.png"),
                           QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_date_unchecked.png"));
    m_dateButton->SetChecked(false);
    m_dateButton->SetText(QString());
    m_dateButton->setToolTip(QStringLiteral("按日期统计邀请排行（不选为全部时间）"));
    m_dateButton->setMinimumWidth(180);
    tools->addWidget(m_dateButton);
    m_editSearch = new QLineEdit(this);
    m_editSearch->setObjectName(QStringLiteral("lineEditSearch"));
    m_editSearch->setPlaceholderText(QStringLiteral("查询群成员"));
    m_editSearch->setClearButtonEnabled(true);
    m_editSearch->setMinimumWidth(140);
    m_editSearch->setMaximumWidth(260);
    tools->addWidget(m_editSearch);
    m_btnQuery = new QPushButton(QStringLiteral("查询"), this);
    m_btnQuery->setObjectName(QStringLiteral("pbtnQuery"));
    tools->addWidget(m_btnQuery);
    m_other = new CInviteOtherFrame(this);
    toolBar->Trailing()->addWidget(m_other);
    layout->addWidget(toolBar);

    // The rank table.
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tableView"));
    m_header = new CStatisticHeaderView(CStatisticHeaderView::kInviteTable, m_table);
    // Guarded pointer: if the manager is destroyed before the header, the header gets kNotSortable
    // instead of calling a dangling object.
    const QPointer<CInviteLogicMgr> sortSource(mgr);
    m_header->SetSortStateSource([sortSource](int column) {
        return sortSource ? sortSource->SortState(column) : int(CStatisticHeaderView::kNotSortable);
    });
    m_table->setHorizontalHeader(m_header);
    m_table->setModel(mgr->ResultProxy());
    m_delegate = new InviteRecordDelegate(m_table);
    m_table->setItemDelegate(m_delegate);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(40);
    m_table->setShowGrid(false);
    m_table->setMouseTracking(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_header->setSectionsClickable(true);
    m_header->setStretchLastSection(true);
    m_header->setSectionResizeMode(QHeaderView::Stretch);
    m_header->setSectionResizeMode(kColRank, QHeaderView::Fixed);
    m_header->resizeSection(kColRank, 76);
    // Below this the names and ids are cut to a few letters; a narrow page scrolls sideways instead.
    m_header->setMinimumSectionSize(112);
    layout->addWidget(m_table, 1);
    // Over all groups an inviter's line tells in which group(s) they invited.
    CInviteResultTableModel* results = mgr->ResultModel();
    // The group column appears only when the results span several groups; this sets the first
    // state, and the reset handler below keeps it current as the query switches between one group
    // and all.
    m_table->setColumnHidden(kColGroup, !results->CoversSeveralGroups());
    connect(results, &QAbstractItemModel::modelReset, this,
            [this, results]() { m_table->setColumnHidden(kColGroup, !results->CoversSeveralGroups()); });

    m_tip = new CInviteeListTip(this);

    connect(m_btnRefresh, &QPushButton::clicked, this, &CInviteTableDataWidget::OnRefreshClicked);
    connect(m_btnEncourageSet, &QPushButton::clicked, this, &CInviteTableDataWidget::OnEncourageSetClicked);
    connect(m_btnQuery, &QPushButton::clicked, this, &CInviteTableDataWidget::OnQueryClicked);
    connect(m_editSearch, &QLineEdit::returnPressed, this, &CInviteTableDataWidget::OnQueryClicked);
    connect(m_editSearch, &QLineEdit::textEdited, this, &CInviteTableDataWidget::OnSearchTextEdited);
    // The clear button of the field changes the text without an edit.
    connect(m_editSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            OnSearchTextEdited(text);
    });
    connect(m_other, &CInviteOtherFrame::sgnClearClicked, this, &CInviteTableDataWidget::OnClearDataClicked);
    connect(m_other, &CInviteOtherFrame::sgnExportClicked, this, &CInviteTableDataWidget::OnExportDataClicked);
    connect(m_header, &QHeaderView::sectionClicked, this, &CInviteTableDataWidget::OnTableSectionClicked);
    connect(m_delegate, &InviteRecordDelegate::sgnClickItem, this, &CInviteTableDataWidget::OnClickRecord);
    // Clicking the icon or the tab part of the date button opens the same picker.
    connect(m_dateButton, &CTabDateButton::sgnIconClicked, this, &CInviteTableDataWidget::OnDateIconClicked);
    connect(m_dateButton, &CTabDateButton::sgnTabClicked, this, &CInviteTableDataWidget::OnDateIconClicked);
    connect(m_dateButton, &CTabDateButton::sgnDateCleared, this, &CInviteTableDataWidget::OnDateCleared);
    connect(facade, &CLogicMgr::sgnKboInviteResultQueryed, this, &CInviteTableDataWidget::OnKboInviteResultQueryed);
    connect(facade, &CLogicMgr::sgnKboInviteRankFailed, this, &CInviteTableDataWidget::OnKboInviteRankFailed);
    // Fills the encouragement line once at start; later it is refreshed by Query and resizeEvent.
    UpdateEncourageLine();
}

void CInviteTableDataWidget::Query()
{
    // The current group may have changed since the last call, so the line is rebuilt before the
    // request goes out.
    UpdateEncourageLine();
    // m_start and m_end are both invalid when no range is chosen; the answer is checked against
    // the current group in OnKboInviteResultQueryed.
    CLogicMgr::Instance()->GetKboInviteRank(CLogicMgr::Instance()->GetCurInviteRoom(), QString(), true, m_start,
                                            m_end);
}

void CInviteTableDataWidget::SetDateRange(const QDate& start, const QDate& end)
{
    // A range needs both ends valid; if either one is missing, both are cleared and the rank
    // covers all time.
    const bool ranged = start.isValid() && end.isValid();
    m_start = ranged ? start : QDate();
    m_end = ranged ? end : QDate();
    m_dateButton->SetText(CDisplayFormat::ShortRange(m_start, m_end));
    // Puts the cursor at 0 so the start of the range text shows when it is longer than the field.
    if (auto* field = m_dateButton->findChild<QLineEdit*>(QStringLiteral("lineEditDate")))
        field->setCursorPosition(0);
    m_dateButton->SetChecked(ranged);
    // No request is sent while no group is monitored, because there would be nothing to rank.
    if (CPluginCfgMgr::Instance()->InviteRoomCount() > 0)
        Query();
}

void CInviteTableDataWidget::UpdateEncourageLine()
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    const QString room = CLogicMgr::Instance()->GetCurInviteRoom();
    QString text;
    if (room.isEmpty()) {
        // Branch for the summary over all groups: the default setting is shown first, then a count
        // of groups that have their own setting.
        const CInviteRoomSet* def = cfg->GetDefaultRoomSet();
        // Groups with a setting of their own send their encouragement whatever the default.
        int ownOpen = 0;
        for (const QString& invited : cfg->InviteRoomList()) {
            const CInviteRoomSet* set = cfg->FindRoomSet(invited);
            // A group counts only if it has its own setting, its encouragement is open and the
            // text is not blank; for example, with the default off and 2 of 5 groups set this way,
            // the line reports 2 groups.
            if (set && set->room_is_setted && cfg->IsEncourageOpen(invited) && !set->encourage_value.trimmed().isEmpty())
                ++ownOpen;
        }
        if (def && def->encourage_is_open && !def->encourage_value.trimmed().isEmpty())
            text = QStringLiteral("默认鼓励语：%1").arg(def->encourage_value.simplified());
        else if (ownOpen > 0)
            text = QStringLiteral("默认鼓励语未开启，%1个群的分群邀请设置开启了鼓励语").arg(ownOpen);
        else
            text = QStringLiteral("默认鼓励语未开启，开启后群成员邀请好友进群时会收到鼓励");
        m_btnEncourageSet->setText(QStringLiteral("设置邀请语"));
    } else {
        text = cfg->IsEncourageOpen(room) && !cfg->EncourageValue(room).trimmed().isEmpty()
                   ? QStringLiteral("本群鼓励语（%1秒后发送）：%2")
                         .arg(cfg->EncourageDelay(room))
                         .arg(cfg->EncourageValue(room).simplified())
                   : QStringLiteral("本群鼓励语未开启，开启后群成员邀请好友进群时会收到鼓励");
        m_btnEncourageSet->setText(QStringLiteral("修改"));
    }
    // The full text stays available in the tooltip, because the label shows it elided.
    m_labelEncourage->setToolTip(text);
    m_labelEncourage->setText(
        m_labelEncourage->fontMetrics().elidedText(text, Qt::ElideRight, qMax(200, m_labelEncourage->width())));
}

void CInviteTableDataWidget::OnClearDataClicked()
{
    const QString room = CLogicMgr::Instance()->GetCurInviteRoom();
    // With a group current only that group's data is cleared; with the all-groups summary every
    // monitored group's data is cleared. Both paths ask first and write a log line.
    if (!room.isEmpty()) {
        const QString name = ZUdUvivo::Instance()->NickName(room, QString());
        if (CMessageBox::question(this, kTipTitle, QStringLiteral("确定要删除群【%1】的历史邀请数据吗？").arg(name))
            != QMessageBox::Yes)
            return;
        ZUdUvivo::LogInfo(QStringLiteral("手动删除监控群【%1】的历史邀请数据...").arg(name));
        CLogicMgr::Instance()->ClearKboInviteData(room);
    } else {
        if (CMessageBox::question(this, kTipTitle, QStringLiteral("确定要删除所有监控群的历史邀请数据吗？"))
            != QMessageBox::Yes)
            return;
        ZUdUvivo::LogInfo(QStringLiteral("手动删除所有监控群的历史邀请数据..."));
        CLogicMgr::Instance()->ClearKboInviteRoomList();
    }
}

QList<QStringList> CInviteTableDataWidget::ExportRows() const
{
    // Reads the table's model, which is the proxy, so the export follows the current search and
    // sort order.
    const QAbstractItemModel* model = m_table->model();
    QList<QStringList> rows;
    QStringList header = {QStringLiteral("排行榜"),     QStringLiteral("成员ID"),       QStringLiteral("成员账号"),
                          QStringLiteral("成员自昵称"), QStringLiteral("成员好友备注"), QStringLiteral("成员群昵称")};
    // After the six fixed headings come the model's own titles for the three count columns, so the
    // CSV heading matches the table.
    for (int column : {kColInviteNumber, kColInvitePeople, kColValidPeople})
        header << model->headerData(column, Qt::Horizontal).toString();
    rows << header;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex first = model->index(row, 0);
        QStringList line;
        // The loop assumes the roles from kRoleRankText through kRoleGroupNickname are consecutive
        // and six in number, so that they line up with the six fixed headings.
        for (int role = kRoleRankText; role <= kRoleGroupNickname; ++role)
            line << first.data(role).toString();
        for (int column : {kColInviteNumber, kColInvitePeople, kColValidPeople})
            line << model->index(row, column).data(kRoleSortValue).toString();
        rows << line;
    }
    return rows;
}

void CInviteTableDataWidget::OnExportDataClicked()
{
    // Checks the proxy, so a search that hides every row also stops the export.
    if (m_table->model()->rowCount() == 0) {
        CMessageBox::information(this, kTipTitle, QStringLiteral("当前显示的记录为空，请重新查询"));
        return;
    }
    // The proposed folder comes from the application property export_path, and the time in the
    // name keeps repeated exports from proposing the same file.
    const QString dir = qApp->property("export_path").toString();
    const QString name = QStringLiteral("邀请统计%1.csv")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
    const QString path = CFileDialog::GetSaveFileName(this, QStringLiteral("保存"), QDir(dir).filePath(name),
                                                      QStringLiteral("Text files (*.csv)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // Written aside and put in place whole: a failed export leaves no partial file.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        CCsvWriter writer(&file);
        for (const QStringList& row : ExportRows())
            writer.WriteRow(row);
        // Fails if either the writer reports an error or the move into place fails; in both cases
        // the user is told and the failure is logged.
        written = writer.Finish() && file.commit();
    }
    if (!written) {
        ZUdUvivo::LogError(QStringLiteral("导出邀请统计时无法写入文件 %1").arg(path));
        CMessageBox::information(this, kTipTitle, QStringLiteral("保存文件失败：%1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    const QString native = QDir::toNativeSeparators(path);
    // The success message makes the saved path a file link showing the path in native form.
    CMessageBox::information(this, QStringLiteral("群邀请统计导出完成"),
                             QStringLiteral("已导出保存到文件%1").arg(QStringLiteral("<a href='file:///%1'>%1</a>").arg(native)));
}

void CInviteTableDataWidget::OnRefreshClicked()
{
    // With no monitored group there is nothing to refresh, and the button stays as it is.
    if (CPluginCfgMgr::Instance()->InviteRoomCount() == 0)
        return;
    // The flag lets the answer or failure signal end the busy state; disabling the button prevents
    // a second request while the first is pending.
    m_refreshing = true;
    m_btnRefresh->setIcon(QIcon());
    m_btnRefresh->setText(QStringLiteral("刷新中..."));
    m_btnRefresh->setEnabled(false);
    Query();
}

void CInviteTableDataWidget::OnQueryClicked()
{
    // Applies the search immediately; the same path serves the Query button and the Enter key.
    OnSearchTextEdited(m_editSearch->text());
}

void CInviteTableDataWidget::OnSearchTextEdited(QString strText)
{
    // Filters the loaded result proxy locally, without a new request to the server.
    CInviteLogicMgr::Instance()->ResultProxy()->SetSearchText(strText);
}

void CInviteTableDataWidget::OnTableSectionClicked(int iSection)
{
    CInviteLogicMgr* mgr = CInviteLogicMgr::Instance();
    // Columns the manager reports as not sortable ignore header clicks.
    if (mgr->SortState(iSection) == CStatisticHeaderView::kNotSortable)
        return;
    // A new column sorts descending first: the biggest inviters on top.
    const Qt::SortOrder order = mgr->SortState(iSection) == CStatisticHeaderView::kDescending
                                    ? Qt::AscendingOrder
                                    : Qt::DescendingOrder;
    mgr->ResultProxy()->sort(iSection, order);
    // The header draws sort marks from SortState, so its viewport is repainted to show the new
    // one.
    m_header->viewport()->update();
}

void CInviteTableDataWidget::OnClickRecord(QString wxid, QString inviterName, QPoint pos, int iRowIndex)
{
    Q_UNUSED(iRowIndex)
    const QString room = CLogicMgr::Instance()->GetCurInviteRoom();
    // The third argument tells the tip whether a single group is current, because the summary
    // mixes records from several groups.
    m_tip->SetItems(inviterName, CInviteLogicMgr::Instance()->Items(room, wxid), !room.isEmpty());
    m_tip->ShowAt(pos);
}

void CInviteTableDataWidget::OnEncourageSetClicked()
{
    emit sgnEncourageSetClicked();
}

void CInviteTableDataWidget::OnKboInviteResultQueryed(QString strRoomWxid, QString strMemberWxid, bool bIsFromUI,
                                                      QList<InviteResult> listResults)
{
    Q_UNUSED(strMemberWxid)
    Q_UNUSED(listResults)
    if (!bIsFromUI)
        return;
    // A late answer for a group chosen before: the current group's rank replaces it.
    if (strRoomWxid != CLogicMgr::Instance()->GetCurInviteRoom()) {
        // Throws away an answer for a group chosen earlier and asks again for the current one, so
        // a slow reply cannot overwrite the newer choice.
        Query();
        return;
    }
    m_header->viewport()->update();
    // The count comes from the source model, so it is the number of inviters before any search
    // filter.
    emit sgnInviteResultCountChanged(CInviteLogicMgr::Instance()->ResultModel()->rowCount());
    if (m_refreshing)
        EndRefresh(true);
}

void CInviteTableDataWidget::OnKboInviteRankFailed(QString strRoomWxid, QString strMemberWxid, bool bIsFromUI)
{
    Q_UNUSED(strRoomWxid)
    Q_UNUSED(strMemberWxid)
    if (bIsFromUI && m_refreshing)
        EndRefresh(false);
}

void CInviteTableDataWidget::EndRefresh(bool ok)
{
    m_refreshing = false;
    m_btnRefresh->setEnabled(true);
    m_btnRefresh->setIcon(QIcon(kRefreshIcon));
    if (!ok) {
        // A failed refresh puts back the plain label without a time, so the previous success time
        // is not shown as current.
        m_btnRefresh->setText(QStringLiteral("刷新"));
        return;
    }
    // For example, a refresh finishing at 14:05:09 labels the button with that time.
    m_btnRefresh->setText(QStringLiteral("刷新于%1").arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))));
    // The button grows with its text now, not at the next layout pass, so the tip centres right.
    layout()->activate();
    // Shows the success tip once the layout has settled and the button has its new width.
    ZUdUvivo::Instance()->ShowTipMsg(QStringLiteral("刷新成功"), 1, this);
}

void CInviteTableDataWidget::OnDateIconClicked()
{
    // The same picker as the activity pages: quick choices beside two calendars. The button's
    // clear mark goes back to all time.
    auto* picker = new CFilterPopupFriendTime(this);
    // The picker starts on the chosen range, or on today at both ends when no range is chosen.
    const QDate today = QDate::currentDate();
    picker->SetRange(m_start.isValid() ? m_start : today, m_end.isValid() ? m_end : today);
    connect(picker, &CFilterPopupFriendTime::sgnTimeConfirmed, this, [this, picker]() {
        // A confirmation counts only when both times are set; the seconds are turned into local
        // dates.
        if (picker->BeginTime() > 0 && picker->EndTime() > 0)
            SetDateRange(QDateTime::fromSecsSinceEpoch(picker->BeginTime()).date(),
                         QDateTime::fromSecsSinceEpoch(picker->EndTime()).date());
    });
    // When the picker goes away without a new range, the button's checked state is set back to
    // whether a range is active.
    connect(picker, &QObject::destroyed, this, [this]() { m_dateButton->SetChecked(m_start.isValid()); });
    picker->PopupBelow(m_dateButton);
}

void CInviteTableDataWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The elided encouragement text depends on the label's width, so it is rebuilt on every
    // resize.
    UpdateEncourageLine();
}

void CInviteTableDataWidget::OnDateCleared()
{
    // Two invalid dates clear the range, so the rank covers all time again and is queried again if
    // any group is monitored.
    SetDateRange(QDate(), QDate());
}
