/*
 * Holds the simulated world: the login, users keyed by id, an ordered friend list, rooms with
 * members and tags, and recent messages per room. Each accessor takes m_lock, a read lock for
 * queries and a write lock for changes, and returns results by value. LoadJson clears everything,
 * then adds the login user, friends, other users and rooms in that order. Member objects that
 * carry a nickname for an unknown id also create users.
 */
#include "vnworld.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QReadLocker>
#include <QWriteLocker>

namespace {
// Per room, AppendMessage drops the oldest messages once more than this many are stored.
constexpr int kMessagesKept = 500;

// Missing keys give empty strings and sex 0.
QVnUserInfo UserFromJson(const QJsonObject& o)
{
    QVnUserInfo u;
    u.wxid = o.value(QStringLiteral("wxid")).toString();
    u.nickname = o.value(QStringLiteral("nickname")).toString();
    u.remark = o.value(QStringLiteral("remark")).toString();
    u.account = o.value(QStringLiteral("account")).toString();
    u.sex = o.value(QStringLiteral("sex")).toInt();
    u.country = o.value(QStringLiteral("country")).toString();
    u.province = o.value(QStringLiteral("province")).toString();
    u.city = o.value(QStringLiteral("city")).toString();
    return u;
}

} // namespace

bool CVnWorld::LoadFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Both parse errors and valid JSON that is not an object, such as an array, fail here.
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("%1 is not a JSON object: %2").arg(path, parseError.errorString());
        return false;
    }
    return LoadJson(doc.object(), error);
}

bool CVnWorld::LoadJson(const QJsonObject& world, QString* error)
{
    const QJsonObject login = world.value(QStringLiteral("login")).toObject();
    const QString loginWxid = login.value(QStringLiteral("wxid")).toString();
    // Without a login id, the load fails before Clear, so the current world stays as it was.
    if (loginWxid.isEmpty()) {
        if (error)
            *error = QStringLiteral("the world has no login.wxid");
        return false;
    }
    Clear();
    SetLogin(loginWxid, login.value(QStringLiteral("name")).toString());
    QVnUserInfo self;
    self.wxid = loginWxid;
    self.nickname = login.value(QStringLiteral("name")).toString();
    // The login account is stored as a user but not as a friend.
    AddUser(self, false);

    const QJsonArray friends = world.value(QStringLiteral("friends")).toArray();
    for (const QJsonValue& v : friends) {
        const QVnUserInfo u = UserFromJson(v.toObject());
        if (u.IsValid())
            AddUser(u, true);
    }
    // A user entry with a friend's id overwrites that friend's data, but the id stays a friend,
    // since AddUser only ever appends to m_friendIds.
    const QJsonArray users = world.value(QStringLiteral("users")).toArray();
    for (const QJsonValue& v : users) {
        const QVnUserInfo u = UserFromJson(v.toObject());
        if (u.IsValid())
            AddUser(u, false);
    }
    const QJsonArray rooms = world.value(QStringLiteral("rooms")).toArray();
    for (const QJsonValue& v : rooms) {
        const QJsonObject o = v.toObject();
        Room room;
        room.id = o.value(QStringLiteral("id")).toString();
        room.name = o.value(QStringLiteral("name")).toString();
        room.owner = o.value(QStringLiteral("owner")).toString();
        const QJsonArray tags = o.value(QStringLiteral("tags")).toArray();
        for (const QJsonValue& tag : tags) {
            if (!tag.toString().isEmpty())
                room.tags.append(tag.toString());
        }
        const QJsonArray members = o.value(QStringLiteral("members")).toArray();
        for (const QJsonValue& m : members) {
            Member member;
            // A member may be a plain id string or an object with wxid, name, inviter and
            // nickname.
            if (m.isString()) {
                member.wxid = m.toString();
            } else {
                const QJsonObject mo = m.toObject();
                member.wxid = mo.value(QStringLiteral("wxid")).toString();
                member.roomName = mo.value(QStringLiteral("name")).toString();
                member.inviter = mo.value(QStringLiteral("inviter")).toString();
                const QString nick = mo.value(QStringLiteral("nickname")).toString();
                // A member's nickname creates a user only for an id not yet known, so friend and
                // user entries take precedence over member data.
                if (!member.wxid.isEmpty() && !nick.isEmpty() && !User(member.wxid).IsValid()) {
                    QVnUserInfo u;
                    u.wxid = member.wxid;
                    u.nickname = nick;
                    AddUser(u, false);
                }
            }
            if (!member.wxid.isEmpty())
                room.members.append(member);
        }
        // A bad or duplicate room does not fail the load. It is skipped, error keeps only the last
        // such message, and the result is still true.
        if (!AddRoom(room) && error)
            *error = QStringLiteral("room %1 skipped: bad or duplicate id").arg(room.id);
    }
    return true;
}

void CVnWorld::Clear()
{
    QWriteLocker locker(&m_lock);
    m_loginWxid.clear();
    m_loginName.clear();
    m_users.clear();
    m_friendIds.clear();
    m_rooms.clear();
    m_messages.clear();
}

void CVnWorld::SetLogin(const QString& wxid, const QString& name)
{
    QWriteLocker locker(&m_lock);
    m_loginWxid = wxid;
    m_loginName = name;
}

bool CVnWorld::IsLoggedIn() const
{
    QReadLocker locker(&m_lock);
    return !m_loginWxid.isEmpty();
}

QString CVnWorld::LoginWxid() const
{
    QReadLocker locker(&m_lock);
    return m_loginWxid;
}

QString CVnWorld::LoginName() const
{
    QReadLocker locker(&m_lock);
    return m_loginName;
}

void CVnWorld::AddUser(const QVnUserInfo& user, bool isFriend)
{
    if (!user.IsValid())
        return;
    QWriteLocker locker(&m_lock);
    // insert replaces any user with the same id; the friend list keeps first-added order with no
    // repeats.
    m_users.insert(user.wxid, user);
    if (isFriend && !m_friendIds.contains(user.wxid))
        m_friendIds.append(user.wxid);
}

QVnUserInfo CVnWorld::User(const QString& wxid) const
{
    QReadLocker locker(&m_lock);
    // Unknown ids give a default QVnUserInfo.
    return m_users.value(wxid);
}

bool CVnWorld::IsFriend(const QString& wxid) const
{
    QReadLocker locker(&m_lock);
    return m_friendIds.contains(wxid);
}

QStringList CVnWorld::FriendIds() const
{
    QReadLocker locker(&m_lock);
    return m_friendIds;
}

bool CVnWorld::AddRoom(const Room& room)
{
    // Room ids must end in "@chatroom": "123@chatroom" passes, while "123" is rejected before the
    // lock is taken.
    if (!room.id.endsWith(QStringLiteral("@chatroom")))
        return false;
    QWriteLocker locker(&m_lock);
    for (const Room& r : qAsConst(m_rooms)) {
        if (r.id == room.id)
            return false;
    }
    m_rooms.append(room);
    return true;
}

bool CVnWorld::HasRoom(const QString& id) const
{
    QReadLocker locker(&m_lock);
    for (const Room& r : m_rooms) {
        if (r.id == id)
            return true;
    }
    return false;
}

CVnWorld::Room CVnWorld::RoomById(const QString& id) const
{
    QReadLocker locker(&m_lock);
    for (const Room& r : m_rooms) {
        if (r.id == id)
            return r;
    }
    // An unknown id returns a default Room with an empty name, members and tags.
    return Room();
}

QStringList CVnWorld::RoomIds() const
{
    QReadLocker locker(&m_lock);
    QStringList ids;
    ids.reserve(m_rooms.size());
    for (const Room& r : m_rooms)
        ids.append(r.id);
    return ids;
}

QList<CVnWorld::Member> CVnWorld::AddMembers(const QString& roomId, const QList<Member>& members)
{
    QWriteLocker locker(&m_lock);
    QList<Member> added;
    // Only the first room with that id changes; an unknown room adds nothing.
    for (Room& r : m_rooms) {
        if (r.id != roomId)
            continue;
        for (const Member& m : members) {
            if (m.wxid.isEmpty())
                continue;
            bool present = false;
            // A member already in the room, or repeated earlier in the same call, is skipped. For
            // example, existing {a} with input {a,b,b} adds only b.
            for (const Member& existing : qAsConst(r.members))
                present = present || existing.wxid == m.wxid;
            if (present)
                continue;
            r.members.append(m);
            added.append(m);
        }
        break;
    }
    return added;
}

QStringList CVnWorld::RemoveMembers(const QString& roomId, const QStringList& wxids)
{
    QWriteLocker locker(&m_lock);
    QStringList removed;
    for (Room& r : m_rooms) {
        if (r.id != roomId)
            continue;
        // The loop walks backwards so removeAt does not shift unvisited rows, and prepends so the
        // result keeps room order. For example, members {a,b,c} minus {c,a} returns {a,c}.
        for (int i = r.members.size() - 1; i >= 0; --i) {
            if (wxids.contains(r.members.at(i).wxid)) {
                removed.prepend(r.members.at(i).wxid);
                r.members.removeAt(i);
            }
        }
        break;
    }
    return removed;
}

void CVnWorld::AppendMessage(const PostedMsg& msg)
{
    QWriteLocker locker(&m_lock);
    // operator[] creates the room's list on first use, so messages for rooms not in m_rooms are
    // kept too.
    QList<PostedMsg>& list = m_messages[msg.room];
    list.append(msg);
    // For example, with 500 stored, the 501st message evicts the oldest.
    while (list.size() > kMessagesKept)
        list.removeFirst();
}

QList<CVnWorld::PostedMsg> CVnWorld::Messages(const QString& roomId) const
{
    QReadLocker locker(&m_lock);
    // Unknown rooms give an empty list.
    return m_messages.value(roomId);
}
