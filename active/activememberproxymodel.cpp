/*
 * Filters and sorts the member table: searches match the name column, and sortable columns sort by
 * the raw counts and times behind their display text.
 */
#include "activememberproxymodel.h"

#include "activeconstants.h"

using namespace ActiveConstants;

CActiveMemberProxyModel::CActiveMemberProxyModel(QObject* parent) : CActiveProxyModel(parent)
{
    setFilterKeyColumn(kColMemberName);
}

int CActiveMemberProxyModel::SortValueRole(int column) const
{
    switch (column) {
    case kColMemberTalkNumber: return kRoleMemberMsgCount;
    case kColActiveDays: return kRoleMemberActiveDays;
    case kColJoinTime: return kRoleMemberJoinTime;
    case kColLastTalkTime: return kRoleMemberLastTalkTime;
    default: return 0;
    }
}
