#pragma once

#include "plugincfgmgr.h"

#include <QStringList>

// Fixed numbers and texts of the configuration subsystem.
namespace ConfigConstants {

// Seconds from an invitation to its encouragement when no record says otherwise.
constexpr int kDefaultEncourageDelay = 5;

// Feature types of the monitored-room dialogs: which room list of the settings they work on.
enum RoomFeature : int {
    kJoinRooms = 1,
    kMessageRooms = 2,
    kInviteRooms = 3,
    kActiveRooms = 4,
};

inline QStringList RoomListOf(int feature)
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    switch (feature) {
    case kJoinRooms:
        return cfg->JoinRoomList();
    case kMessageRooms:
        return cfg->MessageRoomList();
    case kInviteRooms:
        return cfg->InviteRoomList();
    case kActiveRooms:
        return cfg->ActiveRoomList();
    default:
        return {};
    }
}

// Settings keys of the two flags of the selection dialog, as the change sets name them.
inline QString SyncToAllKey() { return QStringLiteral("is_sync_to_all_statitstic"); }
inline QString JoinNewRoomKey() { return QStringLiteral("is_join_new_room"); }

} // namespace ConfigConstants
