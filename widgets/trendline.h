#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRect>

class QPainter;

// A small line of figures per day, for a table cell or a card: no axes, the last point
// marked; a last day still running (today) is drawn open and its segment dashed.
class CTrendLine
{
public:
    static void Paint(QPainter* painter, const QRect& rect, const QList<int>& values, const QColor& color,
                      bool lastDayRunning);
    // The points Paint draws through, for tests: x from left to right, the largest value on top.
    static QList<QPointF> Points(const QRect& rect, const QList<int>& values);
};
