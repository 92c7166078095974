/*
 * Builds the group and friend picker. It has a search field, and for each kind a header button and
 * a checkable list. Each list is a view over a QSortFilterProxyModel on a QStandardItemModel, and
 * a label below shows the count. m_selected is the authoritative set of checked ids: Reload
 * rebuilds both models from ZUdUvivo and sets each check state from it, while user clicks reach it
 * through itemChanged. m_kinds decides what Reload fetches and which sections may open; the
 * constructor calls Init(kRoom, 259), so a new widget offers groups only.
 */
#include "userlistwidget.h"

#include "zuduvivo.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// kIdRole holds the raw id and kSearchRole the text the proxies filter on; Reload fills both.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kSearchRole = Qt::UserRole + 2;
constexpr int kAvatarSize = 28;

const char* const kSheet = R"(
QLineEdit#editSearch { background: #f5f6f8; border: 1px solid #e4e6eb; border-radius: 4px; padding: 5px 8px; }
QLineEdit#editSearch:focus { border-color: #1aad52; background: #ffffff; }
QToolButton#btnRoomSection, QToolButton#btnUserSection { border: none; background: transparent; color: #8a8d99;
    font-size: 12px; padding: 4px 2px; text-align: left; }
QListView#listRoomView, QListView#listUserView { background: #ffffff; border: none; outline: none; }
QListView#listRoomView::item, QListView#listUserView::item { padding: 4px 2px; color: #222333; }
QListView#listRoomView::item:hover, QListView#listUserView::item:hover { background: #f0f7f2; }
QLabel#labelSelectedCount { color: #8a8d99; font-size: 12px; }
)";

// Views are attached to the proxy, so the search filter decides which rows appear.
QListView* MakeView(const QString& name, QSortFilterProxyModel* proxy, QWidget* parent)
{
    auto* view = new QListView(parent);
    view->setObjectName(name);
    view->setModel(proxy);
    view->setIconSize(QSize(kAvatarSize, kAvatarSize));
    view->setUniformItemSizes(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    return view;
}

// The proxy filters kSearchRole case-insensitively; SearchUser supplies the pattern later.
QSortFilterProxyModel* MakeProxy(QStandardItemModel* model, QObject* parent)
{
    auto* proxy = new QSortFilterProxyModel(parent);
    proxy->setSourceModel(model);
    proxy->setFilterRole(kSearchRole);
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    return proxy;
}
} // namespace

CUserListWidget::CUserListWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CUserListWidget"));
    setStyleSheet(QString::fromLatin1(kSheet));
    m_roomModel = new QStandardItemModel(this);
    m_roomProxy = MakeProxy(m_roomModel, this);
    m_userModel = new QStandardItemModel(this);
    m_userProxy = MakeProxy(m_userModel, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 4);
    layout->setSpacing(4);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("editSearch"));
    m_search->setPlaceholderText(QStringLiteral("搜索"));
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);

    m_roomHeader = new QToolButton(this);
    m_roomHeader->setObjectName(QStringLiteral("btnRoomSection"));
    m_roomHeader->setText(QStringLiteral("群聊"));
    m_roomHeader->setCheckable(true);
    m_roomHeader->setChecked(true);
    m_roomHeader->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_roomHeader->setArrowType(Qt::DownArrow);
    layout->addWidget(m_roomHeader);
    m_roomView = MakeView(QStringLiteral("listRoomView"), m_roomProxy, this);
    layout->addWidget(m_roomView, 1);

    m_userHeader = new QToolButton(this);
    m_userHeader->setObjectName(QStringLiteral("btnUserSection"));
    m_userHeader->setText(QStringLiteral("好友"));
    m_userHeader->setCheckable(true);
    m_userHeader->setChecked(true);
    m_userHeader->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_userHeader->setArrowType(Qt::DownArrow);
    layout->addWidget(m_userHeader);
    m_userView = MakeView(QStringLiteral("listUserView"), m_userProxy, this);
    layout->addWidget(m_userView, 1);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("labelSelectedCount"));
    layout->addWidget(m_count);

    connect(m_search, &QLineEdit::textChanged, this, &CUserListWidget::SearchUser);
    connect(m_roomHeader, &QToolButton::toggled, this, &CUserListWidget::ExpandRoomView);
    connect(m_userHeader, &QToolButton::toggled, this, &CUserListWidget::ExpandUserView);
    // Keeps m_selected in step with check boxes the user toggles. During Reload, m_loading mutes
    // the handler. An item whose state already matches the set is ignored, so UpdateCount runs
    // only on a real change.
    auto onItemChanged = [this](QStandardItem* item) {
        if (m_loading)
            return;
        const QString id = item->data(kIdRole).toString();
        const bool checked = item->checkState() == Qt::Checked;
        if (checked == m_selected.contains(id))
            return;
        if (checked)
            m_selected.insert(id);
        else
            m_selected.remove(id);
        UpdateCount();
    };
    connect(m_roomModel, &QStandardItemModel::itemChanged, this, onItemChanged);
    connect(m_userModel, &QStandardItemModel::itemChanged, this, onItemChanged);
    // Names and groups change while the picker is open.
    connect(ZUdUvivo::Instance(), &ZUdUvivoPrivate::sgnWorldChanged, this, &CUserListWidget::Reload);

    // Both headers start disabled, and Init hides them; SetExpandEnable(true) and SetShowTableList
    // make them usable.
    SetExpandEnable(false);
    Init(kRoom, 259);
}

void CUserListWidget::Init(int kinds, int listWidth)
{
    // m_kinds is set first because Reload and both Expand calls read it.
    m_kinds = kinds;
    setMinimumWidth(listWidth);
    m_roomHeader->setVisible(false);
    m_userHeader->setVisible(false);
    Reload();
    // Any nonzero masked bit expands the section; for example, Init(kRoom|kFriend, w) opens both
    // sections.
    ExpandRoomView(kinds & kRoom);
    ExpandUserView(kinds & kFriend);
}

void CUserListWidget::SetShowTableList()
{
    // A header is shown only for a kind the picker offers; with m_kinds == kRoom, the friend
    // header stays hidden.
    m_roomHeader->setVisible(m_kinds & kRoom);
    m_userHeader->setVisible(m_kinds & kFriend);
}

void CUserListWidget::SetExpandEnable(bool enable)
{
    m_expandEnabled = enable;
    m_roomHeader->setEnabled(enable);
    m_userHeader->setEnabled(enable);
}

void CUserListWidget::ExpandRoomView(bool expand)
{
    // A section opens only for an offered kind; for example, ExpandRoomView(true) with m_kinds ==
    // kFriend hides the view and unchecks its header.
    const bool shown = expand && (m_kinds & kRoom);
    m_roomView->setVisible(shown);
    m_roomHeader->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
    // The header is synced with its signals blocked, because toggled is connected back to this
    // method and would re-enter it.
    if (m_roomHeader->isChecked() != shown) {
        const QSignalBlocker block(m_roomHeader);
        m_roomHeader->setChecked(shown);
    }
}

void CUserListWidget::ExpandUserView(bool expand)
{
    const bool shown = expand && (m_kinds & kFriend);
    m_userView->setVisible(shown);
    m_userHeader->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
    if (m_userHeader->isChecked() != shown) {
        const QSignalBlocker block(m_userHeader);
        m_userHeader->setChecked(shown);
    }
}

bool CUserListWidget::IsRoomViewExpanded() const
{
    // isHidden reports the explicit hide from ExpandRoomView even while the whole widget is off
    // screen, unlike isVisible.
    return !m_roomView->isHidden();
}

void CUserListWidget::SetFilteredRooms(const QStringList& rooms, bool selected)
{
    // This replaces the previous marked set. With selected true, the marked groups are also merged
    // into m_selected, and earlier selections stay.
    m_markedRooms = QSet<QString>(rooms.cbegin(), rooms.cend());
    if (selected)
        m_selected.unite(m_markedRooms);
    // Reload is required because the mark is part of each item's stored name.
    Reload();
}

void CUserListWidget::SetShowRooms(const QStringList& rooms)
{
    // Once this is called, the picker stays restricted to m_showRooms; an empty list offers no
    // groups.
    m_onlyShown = true;
    m_showRooms = rooms;
    Reload();
}

void CUserListWidget::SearchUser(const QString& text)
{
    // This method can be called directly as well as from textChanged. The field is updated with
    // signals blocked so the programmatic text does not call back in.
    if (m_search->text() != text) {
        const QSignalBlocker block(m_search);
        m_search->setText(text);
    }
    // The text is trimmed and escaped, so it matches as a literal substring: "a.b" matches only
    // that text, and an empty result matches every row.
    const QString pattern = QRegularExpression::escape(text.trimmed());
    m_roomProxy->setFilterRegularExpression(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
    m_userProxy->setFilterRegularExpression(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
}

QString CUserListWidget::SearchText() const
{
    return m_search->text();
}

void CUserListWidget::SelectUser(const QString& id, int flags)
{
    QStandardItem* item = Find(id);
    if (!item)
        return;
    // Setting the check state fires itemChanged; the handler then adds the id to m_selected and
    // refreshes the count.
    item->setCheckState(Qt::Checked);
    if (flags & kSelectAndShow) {
        // The item's own model identifies its view and proxy. The source index is mapped through
        // the proxy because the view shows proxy rows.
        QListView* view = item->model() == m_roomModel ? m_roomView : m_userView;
        QSortFilterProxyModel* proxy = item->model() == m_roomModel ? m_roomProxy : m_userProxy;
        view->scrollTo(proxy->mapFromSource(item->index()));
    }
}

void CUserListWidget::UnselectUser(const QString& id)
{
    if (QStandardItem* item = Find(id))
        item->setCheckState(Qt::Unchecked);
}

QStringList CUserListWidget::GetSelectedUser(int kind) const
{
    QStringList ids;
    // Any value other than kFriend reads the group model.
    const QStandardItemModel* model = kind == kFriend ? m_userModel : m_roomModel;
    // Check states are read from the source model, so entries hidden by the search still count.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QStandardItem* item = model->item(row);
        if (item->checkState() == Qt::Checked)
            ids.append(item->data(kIdRole).toString());
    }
    return ids;
}

QStringList CUserListWidget::ShownUsers(int kind) const
{
    QStringList ids;
    const QStandardItemModel* model = kind == kFriend ? m_userModel : m_roomModel;
    for (int row = 0; row < model->rowCount(); ++row)
        ids.append(model->item(row)->data(kIdRole).toString());
    return ids;
}

QStringList CUserListWidget::VisibleUsers(int kind) const
{
    QStringList ids;
    const QSortFilterProxyModel* proxy = kind == kFriend ? m_userProxy : m_roomProxy;
    for (int row = 0; row < proxy->rowCount(); ++row)
        ids.append(proxy->index(row, 0).data(kIdRole).toString());
    return ids;
}

void CUserListWidget::Update()
{
    // Repaints both viewports without rebuilding the models, then recomputes the count and emits
    // sgnSelectionChanged again.
    m_roomView->viewport()->update();
    m_userView->viewport()->update();
    UpdateCount();
}

void CUserListWidget::Reload()
{
    ZUdUvivo* host = ZUdUvivo::Instance();
    // Filling the models reports every check state; the selection is the source, not the echo.
    m_loading = true;
    auto fill = [this, host](QStandardItemModel* model, const QStringList& ids, bool rooms) {
        model->clear();
        for (const QString& id : ids) {
            // Groups are named by NickName with no group context; friends are named by UserName.
            QString name = rooms ? host->NickName(id, QString()) : host->UserName(id);
            if (rooms && m_markedRooms.contains(id))
                name += QStringLiteral("（已添加）");
            auto* item = new QStandardItem(QIcon(host->GetUserHeadImg(id, kAvatarSize)), name);
            item->setData(id, kIdRole);
            // The search role joins name and id with a newline, so a search can hit either. For
            // example, "Team A\n123@chatroom" matches both "team" and "123".
            item->setData(name + QLatin1Char('\n') + id, kSearchRole);
            item->setToolTip(id);
            item->setCheckable(true);
            // The check state comes from m_selected, so selections survive the rebuild for ids
            // still offered.
            item->setCheckState(m_selected.contains(id) ? Qt::Checked : Qt::Unchecked);
            model->appendRow(item);
        }
    };
    QStringList rooms;
    if (m_kinds & kRoom) {
        const QStringList all = host->GetAllRoomIdList();
        // With SetShowRooms in effect, requested ids keep their given order. An id is kept only if
        // the service lists it or IsVnRoom accepts it.
        if (m_onlyShown) {
            for (const QString& id : m_showRooms)
                if (all.contains(id) || host->IsVnRoom(id))
                    rooms.append(id);
        } else {
            rooms = all;
        }
    }
    fill(m_roomModel, rooms, true);
    fill(m_userModel, (m_kinds & kFriend) ? host->GetAllFriendIdList() : QStringList(), false);
    // Selections of entries that are no longer offered are dropped.
    QSet<QString> offered(rooms.cbegin(), rooms.cend());
    if (m_kinds & kFriend) {
        const QStringList friends = host->GetAllFriendIdList();
        offered.unite(QSet<QString>(friends.cbegin(), friends.cend()));
    }
    // Only ids offered in the new lists are kept; for example, selected {a,b} with offered {b,c}
    // leaves {b}.
    m_selected.intersect(offered);
    m_loading = false;
    UpdateCount();
}

void CUserListWidget::UpdateCount()
{
    // The count comes from check states in both models rather than from m_selected.
    const int count = GetSelectedUser(kRoom).size() + GetSelectedUser(kFriend).size();
    m_count->setText(QStringLiteral("已选择 %1 个").arg(count));
    emit sgnSelectionChanged(count);
}

QStandardItem* CUserListWidget::Find(const QString& id) const
{
    // Groups are searched before friends, and the first item whose id matches is returned; nullptr
    // when none does.
    for (const QStandardItemModel* model : {m_roomModel, m_userModel})
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->item(row)->data(kIdRole).toString() == id)
                return model->item(row);
    return nullptr;
}
