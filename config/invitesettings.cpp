/*
 * Flattens the records into a map from group id to resolved command and encouragement delay, plus
 * one entry for groups without a record, so lookups never touch the records. The two static
 * functions hold the precedence the settings manager uses too.
 */
#include "invitesettings.h"

#include "configconstants.h"
#include "config/inviteroomset.h"

CInviteSettings::CInviteSettings(const QList<CInviteRoomSet*>& roomSets, const CInviteRoomSet* def)
{
    // With no group record, the delay comes from def, or kDefaultEncourageDelay (5) when def is
    // null.
    m_default = {ResolveCommand(nullptr, def), ResolveEncourageDelay(nullptr, def)};
    for (const CInviteRoomSet* set : roomSets) {
        // The first record of a group is the one the lookups find.
        if (set->room_wxid.isEmpty() || m_rooms.contains(set->room_wxid))
            continue;
        m_rooms.insert(set->room_wxid, {ResolveCommand(set, def), ResolveEncourageDelay(set, def)});
    }
}

QString CInviteSettings::CommandValue(const QString& roomWxid) const
{
    // An empty id gets empty text, not the default entry.
    if (roomWxid.isEmpty())
        return QString();
    const auto it = m_rooms.constFind(roomWxid);
    return it == m_rooms.constEnd() ? m_default.command : it->command;
}

int CInviteSettings::EncourageDelay(const QString& roomWxid) const
{
    if (roomWxid.isEmpty())
        return 0;
    const auto it = m_rooms.constFind(roomWxid);
    return it == m_rooms.constEnd() ? m_default.encourageDelay : it->encourageDelay;
}

QString CInviteSettings::ResolveCommand(const CInviteRoomSet* set, const CInviteRoomSet* def)
{
    // A group's non-empty command wins even when room_is_setted is false, while the delay below
    // needs room_is_setted.
    if (set && !set->command_value.isEmpty())
        return set->command_value;
    return def ? def->command_value : QString();
}

int CInviteSettings::ResolveEncourageDelay(const CInviteRoomSet* set, const CInviteRoomSet* def)
{
    if (set && set->room_is_setted)
        return set->encourage_delay_seconds;
    return def ? def->encourage_delay_seconds : ConfigConstants::kDefaultEncourageDelay;
}
