#pragma once

#include <floatframe.h>

// Help beside the encouragement editor: how the placeholders make a message, with an example.
// Shown while the pointer is over its trigger, below it; styled by the page's style sheet.
class CEncourageTip : public CFloatFrame
{
    Q_OBJECT

public:
    explicit CEncourageTip(QWidget* trigger);
};
