/*
 * Colours member rows; a selected row gets the same black text and tint as a hovered one.
 */
#include "activememberitemdelegate.h"

CActiveMemberItemDelegate::CActiveMemberItemDelegate(QObject* parent) : CHoverTableItemDelegate(parent)
{
    SetColors(QColor(0x00, 0x00, 0x00), QColor(0xF1, 0xF5, 0xFD), QColor(0xFF, 0xFF, 0xFF));
    SetSelectedColors(QColor(0x00, 0x00, 0x00), QColor(0xF1, 0xF5, 0xFD));
}
