#pragma once

// Rank rows of the test world's first group, as the server answers them.

#include "server/inviteresult.h"
#include "testworld.h"

namespace testworld {

inline InviteResult RankRow(const QString& member, const QString& name, int rank, int invites, int people, int valid)
{
    InviteResult r;
    r.group_wxid = kRoomA;
    r.member_wxid = member;
    r.member_name = name;
    r.rank = rank;
    r.invite_number = invites;
    r.invite_people_number = people;
    r.valid_people_number = valid;
    return r;
}

} // namespace testworld
