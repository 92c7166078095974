#pragma once

#include <hovertableitemdelegate.h>

// Rows of the member table: black text, "#F1F5FD" under the mouse, white otherwise.
class CActiveMemberItemDelegate : public CHoverTableItemDelegate
{
    Q_OBJECT

public:
    explicit CActiveMemberItemDelegate(QObject* parent = nullptr);
};
