/*
 * Holds one group's id, name, owner and member ids as given at construction; a default-built info
 * has no id and is invalid.
 */
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// A snapshot of one group: who is in it and who owns it.
class QVnChatRoomInfo
{
public:
    QVnChatRoomInfo() = default;
    QVnChatRoomInfo(const QString& id, const QString& name, const QString& owner, const QStringList& members)
        : m_id(id), m_name(name), m_owner(owner), m_members(members)
    {
    }

    bool IsValid() const { return !m_id.isEmpty(); }
    QString RoomId() const { return m_id; }
    QString RoomName() const { return m_name; }
    QString Owner() const { return m_owner; }
    QStringList MemberList() const { return m_members; }
    // Duplicate ids collapse in the set, so MemberSet can be smaller than MemberCount.
    QSet<QString> MemberSet() const { return QSet<QString>(m_members.begin(), m_members.end()); }
    int MemberCount() const { return m_members.size(); }
    // A linear search of the list; MemberSet is cheaper for many lookups.
    bool ExistMember(const QString& wxid) const { return m_members.contains(wxid); }

private:
    QString m_id;
    QString m_name;
    QString m_owner;
    QStringList m_members;
};
