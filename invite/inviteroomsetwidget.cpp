/*
 * Settings page for invitations: two switches with edit buttons for the default record, a search
 * box, and a filtered list of groups drawn by CInviteRoomSetItemDelegate. The default switches
 * change the record in place and send the previous value to CLogicMgr::SetPluginCfg. The per-group
 * buttons open CInviteRoomSetDialog or clear room_is_setted. When the group list is first loaded
 * or changes, the model reloads, the switches are read again from the default record with their
 * signals blocked, and the empty label and list visibility are worked out again. Hover tracking
 * runs through an event filter on the list's viewport.
 */
#include "inviteroomsetwidget.h"

#include "config/inviteroomset.h"
#include "config/plugincfgmgr.h"
#include "formcommand.h"
#include "formencourage.h"
#include "invitelogicmgr.h"
#include "inviteroomsetdialog.h"
#include "inviteroomsetitemdelegate.h"
#include "inviteroomsettablemodel.h"
#include "server/logicmgr.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>
#include <messagebox.h>

namespace {
// Same "1"/"0" encoding the previous-value maps use.
QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Creates a label with an object name that the style sheet can target.
QLabel* Label(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}
}

CInviteRoomSetWidget::CInviteRoomSetWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CInviteRoomSetWidget"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 16);
    layout->setSpacing(10);

    m_btnBack = new QPushButton(QStringLiteral("返回"), this);
    m_btnBack->setObjectName(QStringLiteral("pbtnBack"));
    m_btnBack->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_btnBack, 0, Qt::AlignLeft);

    // Default setting.
    auto* defaultFrame = new QWidget(this);
    defaultFrame->setObjectName(QStringLiteral("widgetDefaultSet"));
    defaultFrame->setAttribute(Qt::WA_StyledBackground);
    auto* defaultLayout = new QVBoxLayout(defaultFrame);
    defaultLayout->setContentsMargins(16, 12, 16, 12);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(Label(QStringLiteral("默认邀请设置"), "labelSectionTitle", defaultFrame));
    titleRow->addWidget(Label(QStringLiteral("(除以下已设置的群以外的其他群会执行该方案)"), "labelSectionNote", defaultFrame));
    titleRow->addStretch(1);
    defaultLayout->addLayout(titleRow);
    auto* switches = new QHBoxLayout;
    switches->setSpacing(8);
    m_cboxCommand = new QCheckBox(QStringLiteral("口令查询"), defaultFrame);
    m_cboxCommand->setObjectName(QStringLiteral("cboxDefaultCommand"));
    m_btnCommand = new QPushButton(QStringLiteral("点此设置"), defaultFrame);
    m_btnCommand->setObjectName(QStringLiteral("pbtnDefaultCommand"));
    m_cboxEncourage = new QCheckBox(QStringLiteral("鼓励语"), defaultFrame);
    m_cboxEncourage->setObjectName(QStringLiteral("cboxDefaultEncourage"));
    m_btnEncourage = new QPushButton(QStringLiteral("点此设置"), defaultFrame);
    m_btnEncourage->setObjectName(QStringLiteral("pbtnDefaultEncourage"));
    for (QPushButton* button : {m_btnCommand, m_btnEncourage})
        button->setCursor(Qt::PointingHandCursor);
    switches->addWidget(m_cboxCommand);
    switches->addWidget(m_btnCommand);
    switches->addSpacing(32);
    switches->addWidget(m_cboxEncourage);
    switches->addWidget(m_btnEncourage);
    switches->addStretch(1);
    defaultLayout->addLayout(switches);
    layout->addWidget(defaultFrame);

    // Per group.
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(Label(QStringLiteral("分群邀请设置"), "labelSectionTitle", this));
    groupRow->addStretch(1);
    m_editSearch = new QLineEdit(this);
    m_editSearch->setObjectName(QStringLiteral("lineEditRoomSetSearch"));
    m_editSearch->setPlaceholderText(QStringLiteral("查询群名称"));
    m_editSearch->setClearButtonEnabled(true);
    m_editSearch->setFixedWidth(240);
    groupRow->addWidget(m_editSearch);
    layout->addLayout(groupRow);

    m_model = new CInviteRoomSetTableModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // Filters on name plus id without regard to case, so a search matches either.
    m_proxy->setFilterRole(CInviteRoomSetTableModel::FilterTextRole);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("listViewRoomSet"));
    m_list->setModel(m_proxy);
    m_delegate = new CInviteRoomSetItemDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    // Mouse tracking delivers MouseMove without a pressed button, which drives the hover row.
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Uniform sizes hold because the delegate gives every row the same fixed height.
    m_list->setUniformItemSizes(true);
    // Mouse events over the items arrive at the viewport, not at the list itself.
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list, 1);
    // The empty label shares the stretch space; UpdateEmpty shows either it or the list, never
    // both.
    m_labelEmpty = Label(QString(), "labelRoomSetEmpty", this);
    m_labelEmpty->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_labelEmpty, 1);

    CLogicMgr* facade = CLogicMgr::Instance();
    connect(m_btnBack, &QPushButton::clicked, this, &CInviteRoomSetWidget::sgnBackToHomeClicked);
    connect(m_btnCommand, &QPushButton::clicked, this, &CInviteRoomSetWidget::OnDefaultCommandClicked);
    connect(m_btnEncourage, &QPushButton::clicked, this, &CInviteRoomSetWidget::OnDefaultEncourageClicked);
    connect(m_cboxCommand, &QCheckBox::toggled, this, &CInviteRoomSetWidget::OnDefaultCommandChecked);
    connect(m_cboxEncourage, &QCheckBox::toggled, this, &CInviteRoomSetWidget::OnDefaultEncourageChecked);
    connect(m_editSearch, &QLineEdit::textChanged, this, &CInviteRoomSetWidget::OnSearchTextEdited);
    connect(m_delegate, &CInviteRoomSetItemDelegate::sgnCfgAddingClicked, this, &CInviteRoomSetWidget::OnCfgAddingClicked);
    connect(m_delegate, &CInviteRoomSetItemDelegate::sgnCfgModifyingClicked, this,
            &CInviteRoomSetWidget::OnCfgModifyingClicked);
    connect(m_delegate, &CInviteRoomSetItemDelegate::sgnCfgDeletingClicked, this,
            &CInviteRoomSetWidget::OnCfgDeletingClicked);
    connect(facade, &CLogicMgr::sgnSetPluginCfgFailed, this, &CInviteRoomSetWidget::OnSetPluginCfgFailed);
    connect(CInviteLogicMgr::Instance(), &CInviteLogicMgr::sgnInviteRoomInited, this,
            &CInviteRoomSetWidget::OnInviteRoomInited);
    connect(CPluginCfgMgr::Instance(), &CPluginCfgMgr::sgnInviteRoomChanged, this,
            &CInviteRoomSetWidget::OnInviteRoomChanged);
    // Fills the list and the switches once at construction.
    OnInviteRoomInited();
}

void CInviteRoomSetWidget::SetSearchText(const QString& text)
{
    m_editSearch->setText(text);
    // Applies the filter and the empty state directly instead of relying on the line edit's
    // signal.
    OnSearchTextEdited(text);
}

QString CInviteRoomSetWidget::SearchText() const
{
    return m_editSearch->text();
}

void CInviteRoomSetWidget::UpdateDefaultSwitches()
{
    const CInviteRoomSet* def = CPluginCfgMgr::Instance()->GetDefaultRoomSet();
    // The blockers keep setChecked from firing the toggled slots, which would write the
    // configuration again.
    const QSignalBlocker blockCommand(m_cboxCommand);
    const QSignalBlocker blockEncourage(m_cboxEncourage);
    // With no default record, both switches show off.
    m_cboxCommand->setChecked(def && def->command_is_open);
    m_cboxEncourage->setChecked(def && def->encourage_is_open);
}

void CInviteRoomSetWidget::UpdateEmpty()
{
    const bool none = m_model->rowCount() == 0;
    // Example: five groups with a search that matches none shows "没有名称含…"; zero groups in the
    // model shows the hint to add watched groups. The text is always set but is only visible when
    // the proxy is empty.
    m_labelEmpty->setText(none ? QStringLiteral("还没有监控邀请的群：请在邀请统计页点击“设置监控群”添加")
                               : QStringLiteral("没有名称含“%1”的群").arg(m_editSearch->text()));
    const bool empty = m_proxy->rowCount() == 0;
    m_labelEmpty->setVisible(empty);
    m_list->setVisible(!empty);
}

void CInviteRoomSetWidget::OnDefaultCommandClicked()
{
    CFormCommand::Open(this);
    UpdateDefaultSwitches();
}

void CInviteRoomSetWidget::OnDefaultEncourageClicked()
{
    CFormEncourage::Open(this);
    UpdateDefaultSwitches();
    m_list->viewport()->update();
}

void CInviteRoomSetWidget::OnDefaultCommandChecked(bool bChecked)
{
    CInviteRoomSet* def = CPluginCfgMgr::Instance()->GetDefaultRoomSet();
    if (!def)
        return;
    CLogicMgr* facade = CLogicMgr::Instance();
    const QString key = QStringLiteral("default_command_is_open");
    // previous holds the old flag, taken before the record is changed in place.
    QMap<QString, QString> previous{{key, Flag(def->command_is_open)}};
    def->command_is_open = bChecked;
    facade->SetPluginCfg(true, previous);
    // Nothing more to do when switching off, or when a command already exists.
    if (!bChecked || !def->command_value.trimmed().isEmpty())
        return;
    // Switched on with a blank command: the command form is opened so one can be entered.
    CFormCommand::Open(this);
    // The default record is fetched again after the form instead of reusing the earlier pointer.
    def = CPluginCfgMgr::Instance()->GetDefaultRoomSet();
    if (def && def->command_value.trimmed().isEmpty()) {
        // No command was saved: a switched-on command without a keyword answers nothing.
        const QSignalBlocker blocker(m_cboxCommand);
        def->command_is_open = false;
        // The second request's previous value is "1", the on state just written by the first
        // request.
        facade->SetPluginCfg(true, {{key, QStringLiteral("1")}});
        m_cboxCommand->setChecked(false);
    }
}

void CInviteRoomSetWidget::OnDefaultEncourageChecked(bool bChecked)
{
    CInviteRoomSet* def = CPluginCfgMgr::Instance()->GetDefaultRoomSet();
    if (!def)
        return;
    CLogicMgr* facade = CLogicMgr::Instance();
    const QString key = QStringLiteral("default_encourage_is_open");
    QMap<QString, QString> previous{{key, Flag(def->encourage_is_open)}};
    def->encourage_is_open = bChecked;
    facade->SetPluginCfg(true, previous);
    if (!bChecked || !def->encourage_value.trimmed().isEmpty())
        return;
    // Same flow as the command switch: switched on with blank encouragement opens the form, and
    // the switch is turned back off if the text is still blank.
    CFormEncourage::Open(this);
    def = CPluginCfgMgr::Instance()->GetDefaultRoomSet();
    if (def && def->encourage_value.trimmed().isEmpty()) {
        const QSignalBlocker blocker(m_cboxEncourage);
        def->encourage_is_open = false;
        facade->SetPluginCfg(true, {{key, QStringLiteral("1")}});
        m_cboxEncourage->setChecked(false);
    }
}

void CInviteRoomSetWidget::OnInviteRoomInited()
{
    m_model->Reload();
    UpdateDefaultSwitches();
    UpdateEmpty();
}

void CInviteRoomSetWidget::OnInviteRoomChanged(int iCount)
{
    Q_UNUSED(iCount)
    OnInviteRoomInited();
}

void CInviteRoomSetWidget::OnSearchTextEdited(QString strText)
{
    // Trimmed, so surrounding spaces do not change the match.
    m_proxy->setFilterFixedString(strText.trimmed());
    UpdateEmpty();
}

void CInviteRoomSetWidget::OnHoverRowIndexChanged(int iRow)
{
    // Mouse moves within one row repeat the same row; skipping them avoids repaints.
    if (iRow == m_hoverRow)
        return;
    m_hoverRow = iRow;
    m_delegate->SetHoverRow(iRow);
    // Repaints the whole viewport so both the old and the new hover row are redrawn.
    m_list->viewport()->update();
}

void CInviteRoomSetWidget::OpenRoomDialog(const QModelIndex& index)
{
    const QString room = index.data(CInviteRoomSetTableModel::RoomWxidRole).toString();
    // An empty id, as an invalid index gives, opens nothing.
    if (room.isEmpty())
        return;
    CInviteRoomSetDialog dlg(room, this);
    dlg.exec();
    // The row is repainted after the dialog closes, whether it saved or was cancelled.
    m_model->RoomChanged(room);
}

// Add and modify open the same dialog, which chooses between the group's record and the default by
// itself.
void CInviteRoomSetWidget::OnCfgAddingClicked(QModelIndex index)
{
    OpenRoomDialog(index);
}

void CInviteRoomSetWidget::OnCfgModifyingClicked(QModelIndex index)
{
    OpenRoomDialog(index);
}

void CInviteRoomSetWidget::OnCfgDeletingClicked(QModelIndex index)
{
    const QString room = index.data(CInviteRoomSetTableModel::RoomWxidRole).toString();
    CInviteRoomSet* set = CPluginCfgMgr::Instance()->FindRoomSet(room);
    // A group without a record has nothing to delete.
    if (!set)
        return;
    if (CMessageBox::question(this, QStringLiteral("删除提示"),
                              QStringLiteral("删除该群单独设置后将使用默认设置，是否删除该群设置？"))
        != QMessageBox::Yes)
        return;
    // Only the id and the flag go in previous, since room_is_setted is the only field changed; the
    // other fields stay in the record.
    QMap<QString, QString> previous{{QStringLiteral("invite_room_wxid"), room},
                                    {QStringLiteral("invite_room_is_setted"), Flag(set->room_is_setted)}};
    set->room_is_setted = false;
    CLogicMgr::Instance()->SetPluginCfg(true, previous);
    m_model->RoomChanged(room);
}

void CInviteRoomSetWidget::OnSetPluginCfgFailed()
{
    // The facade has put the previous values back.
    UpdateDefaultSwitches();
    // Repaints the rows so the values the facade put back show.
    m_list->viewport()->update();
}

bool CInviteRoomSetWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport()) {
        // indexAt over empty space gives an invalid index with row -1, which clears the hover just
        // as leaving does.
        if (event->type() == QEvent::MouseMove)
            OnHoverRowIndexChanged(m_list->indexAt(static_cast<QMouseEvent*>(event)->pos()).row());
        else if (event->type() == QEvent::Leave)
            OnHoverRowIndexChanged(-1);
    }
    // Events are never consumed here, so the view still handles them.
    return QWidget::eventFilter(watched, event);
}
