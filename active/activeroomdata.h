#pragma once

#include "server/activeroomsum.h"

#include <QVariant>

// The columns and roles that the group table and the daily table share: a group's name,
// its five figures, the speaker ratio and the operation column.
class CActiveRoomData
{
public:
    // Header of the shared columns (the group name column and 2 to 8).
    static QString Header(int column);
    static bool IsSortable(int column);
    // Cells and headers: figures to the right, texts to the left.
    static QVariant Alignment(int column);
    // The value of a shared column or custom role for a group with these figures; the
    // group-name column answers at kColRoomName.
    static QVariant Data(const QString& roomWxid, const CActiveRoomSum& figures, int column, int role);
    // The figure role a sortable column compares by; 0 for the others.
    static int NumberRole(int column);
};
