#pragma once

#include "activepopupitemdelegate.h"

// A row of the join pop-up: head image, the member's name in the group, when they joined and
// who invited them, and "已退群" for a member who is no longer in the group. It paints what
// the frame put into the rows' roles.
class CActiveJoinMemberItemDelegate : public CActivePopupItemDelegate
{
    Q_OBJECT

public:
    using CActivePopupItemDelegate::CActivePopupItemDelegate;
};
