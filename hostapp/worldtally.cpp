/*
 * Counts, per group, what the chat service reports while the host runs, by listening to the host's
 * message, member-increase and member-decrease signals from construction on. Each handler adds
 * into a lazily created entry of one hash keyed by group id, which Of reads back as a copy.
 */
#include "worldtally.h"

#include <zuduvivo.h>

CWorldTally::CWorldTally(QObject* parent) : QObject(parent)
{
    ZUdUvivo* host = ZUdUvivo::Instance();
    connect(host, &ZUdUvivo::sgnRecvMsg, this, &CWorldTally::OnMessage);
    connect(host, &ZUdUvivo::sgnRoomMemdetailIncrease, this, &CWorldTally::OnJoined);
    connect(host, &ZUdUvivo::sgnRoomMemDecrease, this, &CWorldTally::OnLeft);
}

void CWorldTally::OnMessage(const QVnRecvMsg& msg)
{
    // Private chats (no group id) and system messages are not counted.
    if (msg.SendRoomId().isEmpty() || msg.IsSysMsg())
        return;
    Room& room = m_rooms[msg.SendRoomId()];
    ++room.messages;
    // A set, so a member who sends many messages counts once as a speaker.
    room.speakers.insert(msg.SendUserId());
}

void CWorldTally::OnJoined(const QString& roomId, const QList<QVnRoomMemInfo>& members)
{
    for (const QVnRoomMemInfo& member : members) {
        // Only members with an inviter count; a list without any leaves no entry for the group.
        if (!member.inviterWxid.isEmpty())
            ++m_rooms[roomId].joins;
    }
}

void CWorldTally::OnLeft(const QString& roomId, const QSet<QString>& members)
{
    m_rooms[roomId].leaves += members.size();
}
