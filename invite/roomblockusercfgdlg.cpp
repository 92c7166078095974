/*
 * A dialog for the list of members whose invitations get no encouragement. The left list holds
 * search results as checkable items. The right list is a CUserListModel loaded from the plugin
 * configuration. Checking or unchecking a result adds or removes that user in the model. The
 * model's row signals then set the result checks again, and m_marking keeps those programmatic
 * changes from coming back as new operations. Saving stores the list, reloads the invite logic and
 * calls SetPluginCfg with the previous value.
 */
#include "roomblockusercfgdlg.h"

#include "config/plugincfgmgr.h"
#include "invitelogicmgr.h"
#include "server/logicmgr.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <userlistmodel.h>
#include <zuduvivo.h>

namespace {
// Holds each search item's wxid; OnSearchResultOperation and MarkBlocked read it back.
constexpr int kWxidRole = Qt::UserRole + 1;
constexpr int kMaxResults = 200;
}

CRoomBlockUserCfgDlg::CRoomBlockUserCfgDlg(QWidget* parent) : CTDialog(parent)
{
    setObjectName(QStringLiteral("CRoomBlockUserCfgDlg"));
    SetTitle(QStringLiteral("屏蔽设置"));
    resize(640, 460);
    auto* layout = new QVBoxLayout(BodyWidget());
    layout->setContentsMargins(20, 12, 20, 16);
    layout->setSpacing(10);
    auto* note = new QLabel(QStringLiteral("被屏蔽的成员邀请好友进群时，不会收到鼓励语"), BodyWidget());
    note->setObjectName(QStringLiteral("labelBlockNote"));
    layout->addWidget(note);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    auto* left = new QVBoxLayout;
    m_editSearch = new QLineEdit(BodyWidget());
    m_editSearch->setObjectName(QStringLiteral("lineEditBlockSearch"));
    m_editSearch->setPlaceholderText(QStringLiteral("输入用户昵称"));
    m_editSearch->setClearButtonEnabled(true);
    left->addWidget(m_editSearch);
    m_searchModel = new QStandardItemModel(this);
    m_searchList = new QListView(BodyWidget());
    m_searchList->setObjectName(QStringLiteral("listViewBlockSearch"));
    m_searchList->setModel(m_searchModel);
    m_searchList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(m_searchList, 1);
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("屏蔽对象"), BodyWidget());
    title->setObjectName(QStringLiteral("labelBlockTitle"));
    head->addWidget(title);
    m_labelCount = new QLabel(BodyWidget());
    m_labelCount->setObjectName(QStringLiteral("labelBlockCount"));
    head->addWidget(m_labelCount);
    head->addStretch(1);
    m_btnRemove = new QPushButton(QStringLiteral("移除"), BodyWidget());
    m_btnRemove->setObjectName(QStringLiteral("pbtnBlockRemove"));
    head->addWidget(m_btnRemove);
    right->addLayout(head);
    m_blocked = new CUserListModel(this);
    // Starts from the stored block list; edits stay in this model until Save.
    m_blocked->SetUsers(CPluginCfgMgr::Instance()->BlockUserList());
    m_blockedList = new QListView(BodyWidget());
    m_blockedList->setObjectName(QStringLiteral("listViewBlocked"));
    m_blockedList->setModel(m_blocked);
    m_blockedList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_blockedList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    right->addWidget(m_blockedList, 1);
    m_labelEmpty = new QLabel(QStringLiteral("暂无屏蔽对象\n请在左侧搜索并添加"), BodyWidget());
    m_labelEmpty->setObjectName(QStringLiteral("labelBlockEmpty"));
    m_labelEmpty->setAlignment(Qt::AlignCenter);
    right->addWidget(m_labelEmpty, 1);
    columns->addLayout(right, 1);
    layout->addLayout(columns, 1);

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    m_btnSave = new QPushButton(QStringLiteral("保存"), BodyWidget());
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    foot->addWidget(m_btnSave);
    layout->addLayout(foot);

    connect(m_editSearch, &QLineEdit::textChanged, this, &CRoomBlockUserCfgDlg::SearchUser);
    // Only user clicks turn into add or remove. SearchUser and MarkBlocked set m_marking around
    // their own setCheckState calls, so those changes do not echo back into the blocked model.
    connect(m_searchModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (!m_marking)
            OnSearchResultOperation(item->checkState() == Qt::Checked ? kAdd : kRemove, item->index());
    });
    connect(m_blocked, &QAbstractItemModel::rowsInserted, this, &CRoomBlockUserCfgDlg::OnRowsChanged);
    connect(m_blocked, &QAbstractItemModel::modelReset, this, &CRoomBlockUserCfgDlg::OnRowsChanged);
    // Both removal signals are needed. Before removal the rows' wxids can still be read to uncheck
    // their search items; after removal the count and visibility are refreshed.
    connect(m_blocked, &QAbstractItemModel::rowsAboutToBeRemoved, this, &CRoomBlockUserCfgDlg::OnRowsAboutToRemoved);
    connect(m_blocked, &QAbstractItemModel::rowsRemoved, this, &CRoomBlockUserCfgDlg::OnRowsRemoved);
    connect(m_btnRemove, &QPushButton::clicked, this, &CRoomBlockUserCfgDlg::OnRemoveClicked);
    connect(m_btnSave, &QPushButton::clicked, this, &CRoomBlockUserCfgDlg::OnSaveClicked);
    connect(CLogicMgr::Instance(), &CLogicMgr::sgnSetPluginCfgFailed, this, &CRoomBlockUserCfgDlg::OnSetPluginCfgFailed);
    // Sets the count label, the empty placeholder and the remove button for the initial list.
    OnRowsChanged();
    // An empty search shows no results.
    SearchUser(QString());
}

QStringList CRoomBlockUserCfgDlg::BlockedUsers() const
{
    return m_blocked->Users();
}

void CRoomBlockUserCfgDlg::SearchUser(QString strText)
{
    ZUdUvivo* host = ZUdUvivo::Instance();
    const QString text = strText.trimmed();
    // Covers the whole rebuild, so check states set while filling never count as user operations.
    m_marking = true;
    m_searchModel->clear();
    if (!text.isEmpty()) {
        QSet<QString> seen;
        // Walks every group's members. A member who is in several groups is listed once, and the
        // logged-in user is left out.
        for (const QString& room : host->GetAllRoomIdList()) {
            for (const QString& wxid : host->GetAllMemberIdList(room)) {
                if (wxid == host->LoginUserID() || seen.contains(wxid))
                    continue;
                const QString name = host->NickName(wxid, QString());
                const QString roomName = host->NickName(wxid, room);
                // Matching is case-insensitive on the global nickname, the group nickname or the
                // wxid. For example, "ab" matches the nickname "Abby".
                if (!name.contains(text, Qt::CaseInsensitive) && !roomName.contains(text, Qt::CaseInsensitive)
                    && !wxid.contains(text, Qt::CaseInsensitive))
                    continue;
                seen.insert(wxid);
                auto* item = new QStandardItem(host->GetUserHeadImg(wxid, 24), QStringLiteral("%1 (%2)").arg(name, wxid));
                item->setData(wxid, kWxidRole);
                item->setCheckable(true);
                // The initial check mirrors membership in the blocked model, so the box state and
                // the right list agree.
                item->setCheckState(m_blocked->Contains(wxid) ? Qt::Checked : Qt::Unchecked);
                item->setToolTip(QStringLiteral("勾选即屏蔽"));
                m_searchModel->appendRow(item);
                if (m_searchModel->rowCount() >= kMaxResults)
                    break;
            }
        }
    }
    m_marking = false;
}

void CRoomBlockUserCfgDlg::OnSearchResultOperation(int iOperation, QModelIndex index)
{
    const QString wxid = index.data(kWxidRole).toString();
    // kAdd adds the user; any other value removes them.
    if (iOperation == kAdd)
        m_blocked->AddUser(wxid);
    else
        m_blocked->RemoveUser(wxid);
}

void CRoomBlockUserCfgDlg::MarkBlocked(const QString& wxid, bool blocked)
{
    m_marking = true;
    // Scans every row, since the position of the wxid's item is not known.
    for (int row = 0; row < m_searchModel->rowCount(); ++row) {
        QStandardItem* item = m_searchModel->item(row);
        if (item->data(kWxidRole).toString() == wxid)
            item->setCheckState(blocked ? Qt::Checked : Qt::Unchecked);
    }
    m_marking = false;
}

void CRoomBlockUserCfgDlg::OnRowsChanged()
{
    const int count = m_blocked->rowCount();
    m_labelCount->setText(QStringLiteral("(%1)").arg(count));
    m_labelEmpty->setVisible(count == 0);
    m_blockedList->setVisible(count > 0);
    m_btnRemove->setEnabled(count > 0);
    // Checks each blocked user's result item, for example after a model reset. This loop only sets
    // Checked; unchecking is done in OnRowsAboutToRemoved.
    for (const QString& wxid : m_blocked->Users())
        MarkBlocked(wxid, true);
}

void CRoomBlockUserCfgDlg::OnRowsAboutToRemoved(const QModelIndex& parent, int first, int last)
{
    Q_UNUSED(parent)
    for (int row = first; row <= last; ++row)
        MarkBlocked(m_blocked->index(row).data(CUserListModel::WxidRole).toString(), false);
}

void CRoomBlockUserCfgDlg::OnRowsRemoved(const QModelIndex& parent, int first, int last)
{
    Q_UNUSED(parent)
    Q_UNUSED(first)
    Q_UNUSED(last)
    OnRowsChanged();
}

void CRoomBlockUserCfgDlg::OnRemoveClicked()
{
    QStringList chosen;
    // The wxids are collected first, because each RemoveUser changes the rows and invalidates the
    // selected indexes.
    for (const QModelIndex& index : m_blockedList->selectionModel()->selectedIndexes())
        chosen << index.data(CUserListModel::WxidRole).toString();
    for (const QString& wxid : chosen)
        m_blocked->RemoveUser(wxid);
}

void CRoomBlockUserCfgDlg::OnSaveClicked()
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    // The old list, joined with ';', is captured before SetBlockUserList overwrites it.
    const QMap<QString, QString> previous{
        {QStringLiteral("invite_encourage_block_list"), cfg->BlockUserList().join(QLatin1Char(';'))}};
    cfg->SetBlockUserList(m_blocked->Users());
    // Reload runs after the new list is stored, so the invite logic reads the new list.
    CInviteLogicMgr::Instance()->Reload();
    CLogicMgr::Instance()->SetPluginCfg(true, previous);
    // Closes without waiting for SetPluginCfg's outcome; a failure arrives later through
    // sgnSetPluginCfgFailed.
    accept();
}

void CRoomBlockUserCfgDlg::OnSetPluginCfgFailed()
{
    ZUdUvivo::Instance()->ShowTipMsg(QStringLiteral("设置模块功能参数时失败，请检查网络"), 1, this);
}
