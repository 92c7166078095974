/*
 * Answers plugin queries about the simulated chat service by reading the CVnWorld it holds,
 * turning its rooms and accounts into QVnChatRoomInfo, QVnUserInfo and name lookups. Its actions
 * post messages into that world and announce them with sgnRoomMsgPosted, forward requests to
 * registered plugin handlers, and pass logs and tips to CHostLog. Handlers and the tip presenter
 * are copied out under their mutexes and called after the lock is released.
 */
#include "zuduvivo.h"

#include "hostlog.h"
#include "qvnsendmsg.h"
#include <QGuiApplication>
#include <QMutexLocker>
#include <QPainter>

namespace {
// The service ends a mention with a quarter-em space.
const QString kMentionEnd = QStringLiteral("\u2005");
} // namespace

ZUdUvivo* ZUdUvivo::Instance()
{
    // Function-local static: created on first use, thread-safe, lives until the process ends.
    static ZUdUvivo* instance = new ZUdUvivo();
    return instance;
}

ZUdUvivo::ZUdUvivo(QObject* parent) : ZUdUvivoPrivate(parent)
{
}

bool ZUdUvivo::IsUserLogin() const
{
    return m_world.IsLoggedIn();
}

QString ZUdUvivo::LoginUserID() const
{
    return m_world.LoginWxid();
}

bool ZUdUvivo::IsVnRoom(const QString& id) const
{
    return id.endsWith(QStringLiteral("@chatroom"));
}

QStringList ZUdUvivo::GetAllRoomIdList() const
{
    return m_world.RoomIds();
}

QSet<QString> ZUdUvivo::GetAllRoomIdSet() const
{
    const QStringList ids = m_world.RoomIds();
    return QSet<QString>(ids.begin(), ids.end());
}

QStringList ZUdUvivo::GetAllFriendIdList() const
{
    return m_world.FriendIds();
}

QStringList ZUdUvivo::GetAllMemberIdList(const QString& roomId) const
{
    return RoomInfo(roomId).MemberList();
}

int ZUdUvivo::GetRoomMemberCount(const QString& roomId) const
{
    return RoomInfo(roomId).MemberCount();
}

QVnChatRoomInfo ZUdUvivo::RoomInfo(const QString& roomId) const
{
    const CVnWorld::Room room = m_world.RoomById(roomId);
    // An unknown id gives an empty Room, so an empty id marks a miss and yields an empty info
    // object.
    if (room.id.isEmpty())
        return QVnChatRoomInfo();
    QStringList members;
    members.reserve(room.members.size());
    for (const CVnWorld::Member& m : room.members)
        members.append(m.wxid);
    return QVnChatRoomInfo(room.id, room.name, room.owner, members);
}

bool ZUdUvivo::IsRoomOwner(const QString& wxid, const QString& roomId) const
{
    // Without the empty check, an empty wxid would match an unknown room, whose owner is also
    // empty.
    return !wxid.isEmpty() && m_world.RoomById(roomId).owner == wxid;
}

bool ZUdUvivo::IsFriend(const QString& wxid) const
{
    return m_world.IsFriend(wxid);
}

QVnUserInfo ZUdUvivo::UserInfo(const QString& wxid) const
{
    return m_world.User(wxid);
}

QString ZUdUvivo::NickName(const QString& id, const QString& second) const
{
    if (id.isEmpty())
        return QString();
    // A lone group id names the group. A member id with a group id prefers the name set in that
    // group. Anything else falls through to UserName, which tries the remark, then the nickname,
    // then the id.
    if (IsVnRoom(id) && second.isEmpty()) {
        const CVnWorld::Room room = m_world.RoomById(id);
        return room.name.isEmpty() ? id : room.name;
    }
    if (IsVnRoom(second)) {
        const QString inRoom = UserRoomName(second, id);
        if (!inRoom.isEmpty())
            return inRoom;
    }
    return UserName(id);
}

QString ZUdUvivo::UserRoomName(const QString& roomId, const QString& wxid) const
{
    const CVnWorld::Room room = m_world.RoomById(roomId);
    for (const CVnWorld::Member& m : room.members) {
        if (m.wxid == wxid)
            return m.roomName;
    }
    return QString();
}

QString ZUdUvivo::UserName(const QString& wxid) const
{
    const QVnUserInfo user = m_world.User(wxid);
    if (!user.remark.isEmpty())
        return user.remark;
    if (!user.nickname.isEmpty())
        return user.nickname;
    return wxid;
}

QString ZUdUvivo::UserText(const QString& wxid) const
{
    const QVnUserInfo user = m_world.User(wxid);
    return QStringLiteral("%1 (%2)").arg(UserName(wxid), user.IsValid() ? user.GetUsernameOrWxid() : wxid);
}

QPixmap ZUdUvivo::GetUserHeadImg(const QString& wxid, int size) const
{
    // Pictures need a GUI application; a program without one (a service, a test) gets none.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QPixmap();
    // A generated avatar: the first letter of the name on a colour derived from the id.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hue lies in 0..359 and depends only on the id's hash, so the same id gets the same
    // colour each time within a run.
    const uint hue = qHash(wxid) % 360;
    painter.setBrush(QColor::fromHsv(int(hue), 120, 200));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(0, 0, size, size);
    const QString name = IsVnRoom(wxid) ? NickName(wxid, QString()) : UserName(wxid);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(size / 2);
    painter.setFont(font);
    // The first letter or digit: a leading emoji is two UTF-16 units and no letter.
    QString initial;
    // The scan goes by code points rather than UTF-16 units: for "😀Bob" the emoji is skipped and B
    // is drawn. A name with no letter or digit leaves the circle blank.
    for (const uint code : name.toUcs4()) {
        if (QChar::isLetterOrNumber(code)) {
            initial = QString::fromUcs4(&code, 1);
            break;
        }
    }
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, initial.toUpper());
    return pixmap;
}

QString ZUdUvivo::MentionName(const QString& roomId, const QString& wxid) const
{
    const QString inRoom = UserRoomName(roomId, wxid);
    if (!inRoom.isEmpty())
        return inRoom;
    const QString nickname = m_world.User(wxid).nickname;
    return nickname.isEmpty() ? wxid : nickname;
}

bool ZUdUvivo::SendRoomMsg(const QString& roomId, const QString& text, const QStringList& atUsers)
{
    if (!IsUserLogin() || !m_world.HasRoom(roomId) || text.isEmpty())
        return false;
    // For members a and b named Ann and Bo this builds "@Ann @Bo"; with no atUsers it stays empty.
    QString mentions;
    for (const QString& wxid : atUsers) {
        if (!mentions.isEmpty())
            mentions += QLatin1Char(' ');
        mentions += QLatin1Char('@') + MentionName(roomId, wxid);
    }
    QString posted = text;
    // With the placeholder present, every occurrence is replaced, by an empty string when nobody
    // is mentioned. Without it, "hi" becomes "@Ann @Bo", then the quarter-em space, then "hi".
    if (posted.contains(QVnSendMsg::atlistReplace()))
        posted.replace(QVnSendMsg::atlistReplace(), mentions);
    else if (!mentions.isEmpty())
        posted = mentions + kMentionEnd + posted;
    const QString sender = LoginUserID();
    // The message is stored before the signal goes out, so a listener that reads the room's
    // messages already finds it.
    m_world.AppendMessage({roomId, sender, posted, QDateTime::currentDateTime()});
    emit sgnRoomMsgPosted(roomId, sender, posted);
    return true;
}

bool ZUdUvivo::PluginDoWork(const QString& targetPluginId, const QJsonObject& request, bool waitForAnswer)
{
    // The handler runs synchronously on the calling thread whether or not an answer is awaited.
    Q_UNUSED(waitForAnswer)
    std::function<void(const QJsonObject&)> handler;
    {
        QMutexLocker locker(&m_handlerLock);
        // The handler is copied out so it runs after the mutex is released; a handler that called
        // PluginDoWork again would otherwise block on this non-recursive mutex.
        handler = m_pluginHandlers.value(targetPluginId);
    }
    if (!handler)
        return false;
    handler(request);
    return true;
}

void ZUdUvivo::LogInfo(const QString& text)
{
    CHostLog::Append(CHostLog::Info, text);
}

void ZUdUvivo::LogError(const QString& text)
{
    CHostLog::Append(CHostLog::Error, text);
}

namespace {
QMutex g_presenterLock;

ZUdUvivo::TipPresenter& Presenter()
{
    static ZUdUvivo::TipPresenter presenter;
    return presenter;
}
} // namespace

void ZUdUvivo::SetTipPresenter(TipPresenter presenter)
{
    QMutexLocker locker(&g_presenterLock);
    Presenter() = std::move(presenter);
}

void ZUdUvivo::ShowTipMsg(const QString& text, int kind, QWidget* widget)
{
    // The tip is logged first, so it is recorded even when no presenter is installed.
    CHostLog::AppendTip(text, kind, widget);
    TipPresenter presenter;
    {
        QMutexLocker locker(&g_presenterLock);
        presenter = Presenter();
    }
    if (presenter)
        presenter(text, kind, widget);
}
