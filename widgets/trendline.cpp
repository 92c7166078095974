/*
 * Maps a list of integer daily values onto a rectangle inset by 2 px and draws them as a small
 * trend line. It draws a base line, then a solid path through the settled days. When the last day
 * is still running, a dotted segment runs to an open end point.
 */
#include "trendline.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <algorithm>

QList<QPointF> CTrendLine::Points(const QRect& rect, const QList<int>& values)
{
    QList<QPointF> points;
    if (values.isEmpty() || rect.width() < 2 || rect.height() < 2)
        return points;
    // The scale always includes 0 and at least 1, so span is never zero. Values {0, 5, 10} in a
    // 101×51 rect give step 50 and x at left, left + 50 and left + 100; y runs from the bottom up
    // to the top for 10.
    const int top = std::max(1, *std::max_element(values.begin(), values.end()));
    const int bottom = std::min(0, *std::min_element(values.begin(), values.end()));
    const double span = double(top - bottom);
    const double step = values.size() > 1 ? double(rect.width() - 1) / double(values.size() - 1) : 0.0;
    for (int i = 0; i < values.size(); ++i) {
        // A single value sits at the horizontal centre.
        const double x = values.size() > 1 ? rect.left() + i * step : rect.center().x();
        const double y = rect.bottom() - (values.at(i) - bottom) / span * (rect.height() - 1);
        points.append(QPointF(x, y));
    }
    return points;
}

void CTrendLine::Paint(QPainter* painter, const QRect& rect, const QList<int>& values, const QColor& color,
                       bool lastDayRunning)
{
    const QList<QPointF> points = Points(rect.adjusted(2, 2, -2, -2), values);
    if (points.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The base line: zero is where the days without a message lie.
    painter->setPen(QPen(QColor(0xE3, 0xE6, 0xEC), 1));
    painter->drawLine(QPointF(rect.left() + 2, rect.bottom() - 2), QPointF(rect.right() - 2, rect.bottom() - 2));
    // With only one point and a running day the path is empty, and only the open dot is drawn.
    const int settled = lastDayRunning ? points.size() - 1 : points.size();
    QPainterPath path;
    for (int i = 0; i < settled; ++i) {
        if (i == 0)
            path.moveTo(points.at(i));
        else
            path.lineTo(points.at(i));
    }
    painter->setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
    if (lastDayRunning && points.size() > 1) {
        painter->setPen(QPen(color, 1.2, Qt::DotLine, Qt::RoundCap));
        painter->drawLine(points.at(points.size() - 2), points.last());
    }
    // The last point: filled when its day is over, open while it runs.
    painter->setPen(QPen(color, 1.2));
    painter->setBrush(lastDayRunning ? QBrush(Qt::white) : QBrush(color));
    painter->drawEllipse(points.last(), 2.2, 2.2);
    painter->restore();
}
