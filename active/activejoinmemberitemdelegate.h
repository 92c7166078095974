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

    // Asks the host; the frame turns the answer into the row's badge.
    static bool HasLeft(const QString& roomWxid, const QString& memberWxid);
    static QString LeftText() { return QStringLiteral("已退群"); }
};
