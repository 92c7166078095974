/*
 * Builds the host's side panel for driving the simulated chat: a group list, the chosen group's
 * message log, a sender box and input for posting as any member, and buttons to add or remove
 * members or create groups. Changes go through CVnSimulator. The panel rebuilds its list on
 * sgnWorldChanged and redraws the log when a message arrives for the group on display. The sender
 * box also serves as the member picker for removal.
 */
#include "chatview.h"

#include <vnsimulator.h>
#include <zuduvivo.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

CChatView::CChatView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chatView"));
    // Narrow enough that a 1024-pixel window leaves the plugin its pages.
    setMinimumWidth(260);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);

    auto* title = new QLabel(QStringLiteral("模拟聊天"), this);
    title->setStyleSheet(QStringLiteral("font-weight:bold;font-size:14px;"));
    layout->addWidget(title);

    m_rooms = new QListWidget(this);
    m_rooms->setObjectName(QStringLiteral("roomList"));
    m_rooms->setMinimumHeight(150);
    layout->addWidget(m_rooms, 2);

    auto* roomButtons = new QHBoxLayout();
    auto* showInPlugin = new QPushButton(QStringLiteral("在统计中查看"), this);
    auto* newRoom = new QPushButton(QStringLiteral("新建群"), this);
    roomButtons->addWidget(showInPlugin);
    roomButtons->addWidget(newRoom);
    layout->addLayout(roomButtons);

    m_roomTitle = new QLabel(this);
    m_roomTitle->setObjectName(QStringLiteral("roomTitle"));
    layout->addWidget(m_roomTitle);
    m_messages = new QTextBrowser(this);
    m_messages->setObjectName(QStringLiteral("messageView"));
    layout->addWidget(m_messages, 3);

    auto* postRow = new QHBoxLayout();
    m_sender = new QComboBox(this);
    m_sender->setObjectName(QStringLiteral("senderBox"));
    m_sender->setMinimumWidth(110);
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("messageInput"));
    m_input->setPlaceholderText(QStringLiteral("以该成员身份发言"));
    auto* send = new QPushButton(QStringLiteral("发送"), this);
    postRow->addWidget(m_sender);
    postRow->addWidget(m_input, 1);
    postRow->addWidget(send);
    layout->addLayout(postRow);

    auto* memberRow = new QHBoxLayout();
    auto* addMember = new QPushButton(QStringLiteral("添加成员"), this);
    auto* removeMember = new QPushButton(QStringLiteral("移除成员"), this);
    memberRow->addWidget(addMember);
    memberRow->addWidget(removeMember);
    layout->addLayout(memberRow);

    // Selecting another group reloads the sender box before the log, so both describe the same
    // group.
    connect(m_rooms, &QListWidget::currentRowChanged, this, [this]() {
        RefreshSenders();
        ShowMessages();
    });
    connect(showInPlugin, &QPushButton::clicked, this, [this]() {
        if (!CurrentRoom().isEmpty())
            emit sgnShowRoomInPlugin(CurrentRoom());
    });
    connect(newRoom, &QPushButton::clicked, this, &CChatView::OnNewRoom);
    connect(send, &QPushButton::clicked, this, &CChatView::OnSend);
    connect(m_input, &QLineEdit::returnPressed, this, &CChatView::OnSend);
    connect(addMember, &QPushButton::clicked, this, &CChatView::OnAddMember);
    connect(removeMember, &QPushButton::clicked, this, &CChatView::OnRemoveMember);

    ZUdUvivo* host = ZUdUvivo::Instance();
    connect(host, &ZUdUvivoPrivate::sgnWorldChanged, this, &CChatView::RebuildRooms);
    // Posted and received messages redraw the log only when they belong to the group on display.
    connect(host, &ZUdUvivoPrivate::sgnRoomMsgPosted, this, [this](const QString& room) {
        if (room == CurrentRoom())
            ShowMessages();
    });
    connect(host, &ZUdUvivoPrivate::sgnRecvMsg, this, [this](const QVnRecvMsg& msg) {
        if (msg.SendRoomId() == CurrentRoom())
            ShowMessages();
    });
    // This fills the list once at start; later rebuilds come from sgnWorldChanged and
    // SetConfiguredRooms.
    RebuildRooms();
}

void CChatView::SetConfiguredRooms(const QStringList& roomIds)
{
    m_configured = QSet<QString>(roomIds.begin(), roomIds.end());
    RebuildRooms();
}

QString CChatView::CurrentRoom() const
{
    const QListWidgetItem* item = m_rooms->currentItem();
    // Each item keeps its group id under Qt::UserRole; its label is only for display.
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void CChatView::SelectRoom(const QString& roomId)
{
    for (int i = 0; i < m_rooms->count(); ++i) {
        if (m_rooms->item(i)->data(Qt::UserRole).toString() == roomId)
            m_rooms->setCurrentRow(i);
    }
}

void CChatView::RebuildRooms()
{
    // The current id is captured before clear() so the same group can be reselected after the
    // rebuild.
    const QString current = CurrentRoom();
    ZUdUvivo* host = ZUdUvivo::Instance();
    // Blocking currentRowChanged keeps clear() and each setCurrentItem from reloading the senders
    // and log once per item; they are reloaded once after unblocking.
    QSignalBlocker blocker(m_rooms);
    m_rooms->clear();
    const QStringList ids = host->GetAllRoomIdList();
    for (const QString& id : ids) {
        const QString mark = m_configured.contains(id) ? QStringLiteral("  ✓ 已统计") : QString();
        // A label reads like "Team (12)", followed by the marker when the group is among the
        // configured ones.
        auto* item = new QListWidgetItem(QStringLiteral("%1 (%2)%3")
                                             .arg(host->NickName(id, QString()))
                                             .arg(host->GetRoomMemberCount(id))
                                             .arg(mark),
                                         m_rooms);
        item->setData(Qt::UserRole, id);
        item->setToolTip(id);
        if (id == current)
            m_rooms->setCurrentItem(item);
    }
    // When the previous group is gone, or nothing was selected, the first group is chosen.
    if (!m_rooms->currentItem() && m_rooms->count() > 0)
        m_rooms->setCurrentRow(0);
    blocker.unblock();
    RefreshSenders();
    ShowMessages();
}

void CChatView::RefreshSenders()
{
    // The chosen sender is kept by wxid; if he has left the group, the box falls back to its first
    // entry.
    const QString previous = m_sender->currentData().toString();
    m_sender->clear();
    ZUdUvivo* host = ZUdUvivo::Instance();
    const QString room = CurrentRoom();
    const QStringList members = host->RoomInfo(room).MemberList();
    for (const QString& wxid : members)
        m_sender->addItem(host->NickName(wxid, room), wxid);
    const int index = m_sender->findData(previous);
    if (index >= 0)
        m_sender->setCurrentIndex(index);
}

void CChatView::ShowMessages()
{
    const QString room = CurrentRoom();
    ZUdUvivo* host = ZUdUvivo::Instance();
    m_roomTitle->setText(room.isEmpty() ? QString()
                                        : QStringLiteral("%1 · %2 人").arg(host->NickName(room, QString()))
                                              .arg(host->GetRoomMemberCount(room)));
    QString html;
    const QList<CVnWorld::PostedMsg> messages = CVnSimulator::World().Messages(room);
    const QString self = host->LoginUserID();
    for (const CVnWorld::PostedMsg& m : messages) {
        // The logged-in account's messages are green and every other sender's are blue.
        const QString colour = m.sender == self ? QStringLiteral("#1aad52") : QStringLiteral("#2f5cf6");
        // Names and texts are HTML-escaped, so characters such as < in a message show literally
        // instead of becoming markup.
        html += QStringLiteral("<p><span style='color:#8a8d99'>%1</span> <b style='color:%2'>%3</b><br/>%4</p>")
                    .arg(m.time.toString(QStringLiteral("HH:mm:ss")), colour,
                         host->NickName(m.sender, room).toHtmlEscaped(), m.text.toHtmlEscaped());
    }
    m_messages->setHtml(html);
    // Moving the cursor to the end scrolls the newest message, kept last, into view.
    m_messages->moveCursor(QTextCursor::End);
}

void CChatView::OnSend()
{
    const QString room = CurrentRoom();
    const QString sender = m_sender->currentData().toString();
    const QString text = m_input->text().trimmed();
    if (room.isEmpty() || sender.isEmpty() || text.isEmpty())
        return;
    // The message is posted as the chosen member through the simulator, not through SendRoomMsg.
    // Nothing is redrawn here; the refresh comes only from the host signals connected in the
    // constructor, if the post raises one.
    CVnSimulator::PostMessage(room, sender, text);
    m_input->clear();
}

void CChatView::OnAddMember()
{
    const QString room = CurrentRoom();
    if (room.isEmpty())
        return;
    bool ok = false;
    const QString wxid = QInputDialog::getText(this, QStringLiteral("添加成员"), QStringLiteral("成员 wxid:"),
                                               QLineEdit::Normal, QString(), &ok).trimmed();
    if (!ok || wxid.isEmpty())
        return;
    // The nickname defaults to the wxid and may be left empty; cancelling any of the three dialogs
    // adds nothing.
    const QString name = QInputDialog::getText(this, QStringLiteral("添加成员"), QStringLiteral("昵称:"),
                                               QLineEdit::Normal, wxid, &ok).trimmed();
    if (!ok)
        return;
    QStringList inviters;
    ZUdUvivo* host = ZUdUvivo::Instance();
    const QStringList members = host->RoomInfo(room).MemberList();
    inviters.append(QStringLiteral("(无)"));
    for (const QString& m : members)
        inviters.append(QStringLiteral("%1 | %2").arg(host->NickName(m, room), m));
    const QString choice = QInputDialog::getItem(this, QStringLiteral("添加成员"), QStringLiteral("邀请人:"), inviters,
                                                 0, false, &ok);
    if (!ok)
        return;
    // Entries read "name | wxid", and section(-1) keeps the text after the last bar, so "Ann |
    // wxid_a" gives wxid_a. The no-inviter entry has no bar and gives an empty inviter.
    const QString inviter = choice.contains(QLatin1Char('|')) ? choice.section(QLatin1Char('|'), -1).trimmed() : QString();
    CVnSimulator::AddMembers(room, {{wxid, name, inviter}});
}

void CChatView::OnRemoveMember()
{
    const QString room = CurrentRoom();
    // The member removed is the one currently chosen in the sender box.
    const QString wxid = m_sender->currentData().toString();
    if (room.isEmpty() || wxid.isEmpty())
        return;
    CVnSimulator::RemoveMembers(room, {wxid});
}

void CChatView::OnNewRoom()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("新建群"), QStringLiteral("群名称:"),
                                               QLineEdit::Normal, QString(), &ok).trimmed();
    if (!ok || name.isEmpty())
        return;
    // The current milliseconds give a numeric id, and the @chatroom suffix makes IsVnRoom treat it
    // as a group.
    const QString id = QStringLiteral("%1@chatroom").arg(QDateTime::currentMSecsSinceEpoch());
    // Every friend of the logged-in account becomes a member of the new group.
    CVnSimulator::CreateRoom(id, name, CVnSimulator::World().FriendIds());
    // SelectRoom changes nothing if the list does not show the new id yet.
    SelectRoom(id);
}
