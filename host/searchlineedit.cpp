#include "searchlineedit.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {
// Drawn here so the host needs no image file for it.
QIcon Magnifier()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x8a, 0x8d, 0x99), 1.6));
    p.drawEllipse(QRectF(2.5, 2.5, 8, 8));
    p.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 13.5));
    return QIcon(pixmap);
}
} // namespace

CSearchLineEdit::CSearchLineEdit(QWidget* parent) : QLineEdit(parent)
{
    addAction(Magnifier(), QLineEdit::LeadingPosition);
    setClearButtonEnabled(true);
}
