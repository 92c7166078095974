/*
 * Shows the monitored invitation groups from CInviteLogicMgr's shared room model through a local
 * filter proxy. The current group lives in CLogicMgr, not here: clicking a row or the summary
 * button only asks CLogicMgr to change it, and the widget follows CLogicMgr's change signal to
 * check the button or select the row. The count label reads the unfiltered model, while list and
 * empty label follow the filtered proxy. Deleting goes through a context menu that remembers the
 * group in m_menuRoom until the confirmation is answered.
 */
#include "inviteroomwidget.h"

#include "invitelogicmgr.h"
#include "server/logicmgr.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>
#include <messagebox.h>
#include <roomlistview.h>
#include <userlistmodel.h>
#include <zuduvivo.h>

namespace {
// Matches the search text against the group's name and id.
class CRoomFilterProxy : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // Only column 0 is examined, so the name and the WxidRole id must both be served on that
    // column. With the case-insensitive pattern set by OnSearchTextEdited, a search for "abc"
    // accepts a group named "ABC team" and also one whose id contains "abc".
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const QRegularExpression re = filterRegularExpression();
        // An empty pattern, as after clearing the search, accepts every row without reading any
        // data.
        if (re.pattern().isEmpty())
            return true;
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        return index.data(Qt::DisplayRole).toString().contains(re)
               || index.data(CUserListModel::WxidRole).toString().contains(re);
    }
};
}

CInviteRoomWidget::CInviteRoomWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CInviteRoomWidget"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_btnAll = new QPushButton(QStringLiteral("监控群汇总数据"), this);
    m_btnAll->setObjectName(QStringLiteral("pbtnAllRoom"));
    m_btnAll->setCheckable(true);
    m_btnAll->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_btnAll);

    auto* head = new QHBoxLayout;
    head->setContentsMargins(12, 8, 8, 8);
    m_labelCount = new QLabel(this);
    m_labelCount->setObjectName(QStringLiteral("labelRoomCount"));
    head->addWidget(m_labelCount, 1);
    m_btnToggleSearch = new QPushButton(QStringLiteral("收起查询区域"), this);
    m_btnToggleSearch->setObjectName(QStringLiteral("pbtnToggleSearch"));
    m_btnToggleSearch->setCursor(Qt::PointingHandCursor);
    head->addWidget(m_btnToggleSearch);
    layout->addLayout(head);

    m_frameSearch = new QFrame(this);
    m_frameSearch->setObjectName(QStringLiteral("frameRoomSearch"));
    auto* search = new QHBoxLayout(m_frameSearch);
    search->setContentsMargins(8, 0, 8, 8);
    m_editSearch = new QLineEdit(m_frameSearch);
    m_editSearch->setObjectName(QStringLiteral("lineEditRoomSearch"));
    m_editSearch->setPlaceholderText(QStringLiteral("查询群"));
    m_editSearch->setClearButtonEnabled(true);
    search->addWidget(m_editSearch);
    layout->addWidget(m_frameSearch);

    m_proxy = new CRoomFilterProxy(this);
    // The proxy wraps the room model owned by CInviteLogicMgr, so rows appear and vanish as that
    // model changes; this widget never edits it.
    m_proxy->setSourceModel(CInviteLogicMgr::Instance()->RoomModel());
    m_list = new CRoomListView(this);
    m_list->setObjectName(QStringLiteral("listViewRoom"));
    m_list->setModel(m_proxy);
    layout->addWidget(m_list, 1);
    m_labelEmpty = new QLabel(QStringLiteral("没有监控中的群"), this);
    m_labelEmpty->setObjectName(QStringLiteral("labelRoomEmpty"));
    m_labelEmpty->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_labelEmpty, 1);

    CLogicMgr* facade = CLogicMgr::Instance();
    connect(m_btnAll, &QPushButton::clicked, this, &CInviteRoomWidget::OnAllRoomClicked);
    connect(m_btnToggleSearch, &QPushButton::clicked, this, &CInviteRoomWidget::OnToggleSearchClicked);
    connect(m_editSearch, &QLineEdit::textChanged, this, &CInviteRoomWidget::OnSearchTextEdited);
    connect(m_editSearch, &QLineEdit::returnPressed, this, &CInviteRoomWidget::OnQueryClicked);
    connect(m_list, &QListView::clicked, this, &CInviteRoomWidget::OnRoomEntered);
    connect(m_list, &CRoomListView::sgnContextMenu, this, &CInviteRoomWidget::ShowMenu);
    connect(facade, &CLogicMgr::sgnCurInviteRoomChanged, this, &CInviteRoomWidget::OnCurRoomWxidChanged);
    connect(facade, &CLogicMgr::sgnKboInviteRoomDeleted, this, &CInviteRoomWidget::OnKboInviteRoomDeleted);
    // A slot taking no arguments may be connected to these signals; both insertions and removals
    // in the proxy refresh the count.
    for (auto sig : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_proxy, sig, this, &CInviteRoomWidget::UpdateCount);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &CInviteRoomWidget::UpdateCount);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &CInviteRoomWidget::UpdateCount);
    // Applies the count, the empty label and the current group once at start, because the signals
    // connected above fire only on later changes.
    UpdateCount();
    OnCurRoomWxidChanged(facade->GetCurInviteRoom());
}

void CInviteRoomWidget::UpdateCount()
{
    // Counts the source model rather than the proxy, so the label shows every monitored group even
    // while a search hides some of them.
    OnRoomCountChanged(CInviteLogicMgr::Instance()->RoomModel()->rowCount());
}

void CInviteRoomWidget::OnAllRoomClicked()
{
    // An empty id stands for the summary over all groups; the button's checked state follows from
    // OnCurRoomWxidChanged when CLogicMgr reports the change.
    CLogicMgr::Instance()->SetCurInviteRoom(QString());
}

void CInviteRoomWidget::OnQueryClicked()
{
    OnSearchTextEdited(m_editSearch->text());
}

void CInviteRoomWidget::OnSearchTextEdited(QString strText)
{
    // Escaping makes every character literal, so a search for "a.b" matches only the text "a.b",
    // and trimming ignores spaces typed around the term.
    m_proxy->setFilterRegularExpression(
        QRegularExpression(QRegularExpression::escape(strText.trimmed()), QRegularExpression::CaseInsensitiveOption));
    // The empty label and the list swap places, so exactly one of them is visible at a time.
    m_labelEmpty->setVisible(m_proxy->rowCount() == 0);
    m_list->setVisible(m_proxy->rowCount() > 0);
}

void CInviteRoomWidget::OnCurRoomWxidChanged(QString strRoomWxid)
{
    m_btnAll->setChecked(strRoomWxid.isEmpty());
    if (strRoomWxid.isEmpty()) {
        m_list->clearSelection();
        return;
    }
    // The search runs only over the visible proxy rows, so a group hidden by the current search
    // keeps whatever row was selected before.
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        const QModelIndex index = m_proxy->index(row, 0);
        if (index.data(CUserListModel::WxidRole).toString() == strRoomWxid) {
            m_list->setCurrentIndex(index);
            return;
        }
    }
}

void CInviteRoomWidget::OnRoomCountChanged(int iCount)
{
    m_labelCount->setText(QStringLiteral("监控群 (%1)").arg(iCount));
    // With no groups at all the label says none are monitored; with some groups but an empty proxy
    // the search found nothing, so it says the group was not found.
    m_labelEmpty->setText(iCount == 0 ? QStringLiteral("没有监控中的群") : QStringLiteral("没有找到该群"));
    m_labelEmpty->setVisible(m_proxy->rowCount() == 0);
    m_list->setVisible(m_proxy->rowCount() > 0);
}

void CInviteRoomWidget::ShowMenu(const QModelIndex& index, const QPoint& globalPos)
{
    // The menu action's slot receives no index, so the group's id is kept in m_menuRoom for
    // OnDelRoomTriggered to read.
    m_menuRoom = index.data(CUserListModel::WxidRole).toString();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("menuRoom"));
    menu.addAction(QIcon(QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_del_room.png")), QStringLiteral("删除"), this,
                   &CInviteRoomWidget::OnDelRoomTriggered);
    // exec blocks until the menu closes, so the stack-allocated menu stays alive while its action
    // runs.
    menu.exec(globalPos);
}

void CInviteRoomWidget::OnDelRoomTriggered()
{
    // Nothing happens if no menu group is remembered, or if its group was deleted meanwhile and
    // OnKboInviteRoomDeleted cleared it.
    if (m_menuRoom.isEmpty())
        return;
    const QString name = ZUdUvivo::Instance()->NickName(m_menuRoom, QString());
    if (CMessageBox::question(this, QStringLiteral("操作确认"),
                              QStringLiteral("是否取消该群【%1】监控并删除其所有的邀请统计？").arg(name))
        != QMessageBox::Yes)
        return;
    // The removal itself is done by CLogicMgr; this widget updates only through the model and the
    // deletion signal.
    CLogicMgr::Instance()->DelKboInviteRoom(m_menuRoom);
}

void CInviteRoomWidget::OnRoomEntered(QModelIndex index)
{
    if (index.isValid())
        CLogicMgr::Instance()->SetCurInviteRoom(index.data(CUserListModel::WxidRole).toString());
}

void CInviteRoomWidget::OnKboInviteRoomDeleted(QString strRoomWxid)
{
    // Forgets the remembered menu group so that a later delete cannot target a group that no
    // longer exists.
    if (m_menuRoom == strRoomWxid)
        m_menuRoom.clear();
    // The rank of a group that is gone would stay on screen: show all groups instead.
    if (CLogicMgr::Instance()->GetCurInviteRoom() == strRoomWxid)
        CLogicMgr::Instance()->SetCurInviteRoom(QString());
}

void CInviteRoomWidget::OnToggleSearchClicked()
{
    // The button text names the next action: after the frame is shown it offers to fold it away,
    // and after hiding it offers to unfold it.
    const bool show = !m_frameSearch->isVisible();
    m_frameSearch->setVisible(show);
    m_btnToggleSearch->setText(show ? QStringLiteral("收起查询区域") : QStringLiteral("展开查询区域"));
}
