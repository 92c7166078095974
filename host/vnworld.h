#pragma once

#include "qvnchatroominfo.h"
#include "qvnuserinfo.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

// The simulated chat service: the logged-in account, the accounts it knows and its groups.
// Thread-safe: the plugin's worker threads query it while the GUI thread changes it.
//
// World file (JSON):
//   { "login": {"wxid", "name"},
//     "friends": [{"wxid", "nickname", "remark", "account", "sex", "country", "province", "city"}],
//     "users":   [same fields; known accounts that are not friends],
//     "rooms":   [{"id": "...@chatroom", "name", "owner", "tags": ["label", ...],
//                  "members": ["wxid", ... or {"wxid", "name" (name in the group), "nickname", "inviter"}]}] }
class CVnWorld
{
public:
    struct Member
    {
        QString wxid;
        QString roomName; // name in the group; empty when the member set none
        QString inviter;
        QDateTime joined;
    };
    struct Room
    {
        QString id;
        QString name;
        QString owner;
        QStringList tags; // the operator's own labels for the group
        QList<Member> members;
    };
    struct PostedMsg
    {
        QString room;
        QString sender;
        QString text;
        QDateTime time;
    };

    bool LoadFile(const QString& path, QString* error = nullptr);
    bool LoadJson(const QJsonObject& world, QString* error = nullptr);
    void Clear();

    // Identity
    void SetLogin(const QString& wxid, const QString& name);
    bool IsLoggedIn() const;
    QString LoginWxid() const;
    QString LoginName() const;

    // Accounts
    void AddUser(const QVnUserInfo& user, bool isFriend);
    QVnUserInfo User(const QString& wxid) const;
    bool IsFriend(const QString& wxid) const;
    QStringList FriendIds() const;

    // Groups
    bool AddRoom(const Room& room);
    bool HasRoom(const QString& id) const;
    Room RoomById(const QString& id) const;
    QStringList RoomIds() const;
    // Returns the members actually added (not already present).
    QList<Member> AddMembers(const QString& roomId, const QList<Member>& members);
    // Returns the members actually removed.
    QStringList RemoveMembers(const QString& roomId, const QStringList& wxids);

    // Messages seen in the groups (received and posted), newest last, at most a few hundred each.
    void AppendMessage(const PostedMsg& msg);
    QList<PostedMsg> Messages(const QString& roomId) const;

private:
    mutable QReadWriteLock m_lock;
    QString m_loginWxid;
    QString m_loginName;
    QHash<QString, QVnUserInfo> m_users;
    QStringList m_friendIds;
    QList<Room> m_rooms;
    QHash<QString, QList<PostedMsg>> m_messages;
};
