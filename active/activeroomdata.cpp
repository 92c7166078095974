/*
 * Static column and role lookup shared by the group table and the daily table. It supplies
 * headers, the sortable columns, alignment, the figure role each sortable column orders by, and
 * the value of each cell for a group id and its CActiveRoomSum. Display text is formatted for
 * reading, while the custom roles return raw numbers. That way sorting, links and click checks
 * never parse display text.
 */
#include "activeroomdata.h"

#include "activeconstants.h"
#include "base/displayformat.h"

#include <usertagmgr.h>
#include <zuduvivo.h>

using namespace ActiveConstants;

QString CActiveRoomData::Header(int column)
{
    switch (column) {
    case kColRoomName: return QStringLiteral("群聊");
    case kColMemberNumber: return QStringLiteral("群成员数");
    case kColInNumber: return QStringLiteral("进群人数");
    case kColOutNumber: return QStringLiteral("退群人数");
    case kColTalkPeople: return QStringLiteral("总发言人数");
    case kColTalkNumber: return QStringLiteral("总发言次数");
    case kColTalkRatio: return QStringLiteral("发言人数占比");
    case kColOperation: return QStringLiteral("操作");
    default: return QString();
    }
}

bool CActiveRoomData::IsSortable(int column)
{
    // A column sorts when its number lies in the range kColMemberNumber to kColTalkRatio;
    // Alignment uses the same range to right-align.
    return column >= kColMemberNumber && column <= kColTalkRatio;
}

QVariant CActiveRoomData::Alignment(int column)
{
    // Figures line up on their last digit.
    if (column >= kColMemberNumber && column <= kColTalkRatio)
        return int(Qt::AlignVCenter | Qt::AlignRight);
    return int(Qt::AlignVCenter | Qt::AlignLeft);
}

int CActiveRoomData::NumberRole(int column)
{
    // Each sortable column maps to the custom role of its own figure. Those roles return raw
    // numbers, so sorting compares 1200 and 900 as values.
    switch (column) {
    case kColMemberNumber: return kRoleMemberNumber;
    case kColInNumber: return kRoleInNumber;
    case kColOutNumber: return kRoleOutNumber;
    case kColTalkPeople: return kRoleTalkPeople;
    case kColTalkNumber: return kRoleTalkNumber;
    case kColTalkRatio: return kRoleTalkRatio;
    default: return 0;
    }
}

QVariant CActiveRoomData::Data(const QString& roomWxid, const CActiveRoomSum& figures, int column, int role)
{
    switch (role) {
    // Figures are shown through CDisplayFormat::Count and the ratio through RatioText, so this
    // role is text, not a number.
    case Qt::DisplayRole:
        switch (column) {
        case kColRoomName: return ZUdUvivo::Instance()->NickName(roomWxid, QString());
        case kColMemberNumber: return CDisplayFormat::Count(figures.iMemberNumber);
        case kColInNumber: return CDisplayFormat::Count(figures.iJoinCount);
        case kColOutNumber: return CDisplayFormat::Count(figures.iLeaveCount);
        case kColTalkPeople: return CDisplayFormat::Count(figures.iTalkerCount);
        case kColTalkNumber: return CDisplayFormat::Count(figures.iMsgCount);
        case kColTalkRatio: return figures.RatioText();
        default: return QVariant();
        }
    case Qt::TextAlignmentRole: return Alignment(column);
    // A name cut short in its column reads in full under the mouse.
    case Qt::ToolTipRole: return column == kColRoomName ? ZUdUvivo::Instance()->NickName(roomWxid, QString()) : QVariant();
    case kRoleRoomWxid: return roomWxid;
    case kRoleRoomName: return ZUdUvivo::Instance()->NickName(roomWxid, QString());
    // The lower-cased name gives the name a sort key that ignores letter case.
    case kRoleRoomSortName: return ZUdUvivo::Instance()->NickName(roomWxid, QString()).toLower();
    case kRoleMemberNumber: return figures.iMemberNumber;
    case kRoleInNumber: return figures.iJoinCount;
    case kRoleOutNumber: return figures.iLeaveCount;
    case kRoleTalkPeople: return figures.iTalkerCount;
    case kRoleTalkNumber: return figures.iMsgCount;
    case kRoleTalkRatio: return figures.SpeakerRatio();
    case kRoleRoomTags: return CUserTagMgr::RoomTags(roomWxid).join(QStringLiteral("、"));
    // True only when ZUdUvivo's set of group ids contains this group; the item delegate uses it to
    // show or hide the operation links.
    case kRoleRoomIsMine: return ZUdUvivo::Instance()->GetAllRoomIdSet().contains(roomWxid);
    default: return QVariant();
    }
}
