// Draws the small PNG icons of the shared widgets and the activity pages into resources/Res/Imgs
// and the placeholder tags of the encouragement editor into resources/Res/var. Build and run once
// by hand when an icon changes (the tags need the WenQuanYi Micro Hei font):
//   g++ -std=c++17 -fPIC drawicons.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/drawicons
//   QT_QPA_PLATFORM=offscreen /tmp/drawicons resources/Res

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kAccent(0x1a, 0xad, 0x52);
const QColor kMuted(0xc9, 0xcc, 0xd4);
const QColor kBorder(0xb8, 0xbc, 0xc6);

QImage Blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A small filled triangle, pointing up or down, in the upper or lower half of an 8x12 cell.
QImage Arrow(bool up, const QColor& color)
{
    QImage image = Blank(8, 12);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (up) {
        path.moveTo(4, 1);
        path.lineTo(7.5, 5.5);
        path.lineTo(0.5, 5.5);
    } else {
        path.moveTo(0.5, 6.5);
        path.lineTo(7.5, 6.5);
        path.lineTo(4, 11);
    }
    path.closeSubpath();
    p.fillPath(path, color);
    return image;
}

// 0 unchecked, 1 partly checked, 2 checked.
QImage Check(int state)
{
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1.5, 1.5, 13, 13);
    if (state == 0) {
        p.setPen(QPen(kBorder, 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 2.5, 2.5);
        return image;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRoundedRect(box, 2.5, 2.5);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (state == 1) {
        p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
    } else {
        QPainterPath tick;
        tick.moveTo(4.5, 8.2);
        tick.lineTo(7, 10.7);
        tick.lineTo(11.5, 5.5);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    return image;
}

// A grey round "x" for clearing a field.
QImage Clear()
{
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kMuted);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    return image;
}

// A calendar sheet; the checked form is drawn in the accent colour.
QImage Calendar(bool checked)
{
    QImage image = Blank(20, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = checked ? kAccent : QColor(0x8a, 0x8d, 0x99);
    p.setPen(QPen(color, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3, 4.5, 14, 12.5), 2, 2);
    p.drawLine(QPointF(3, 8.5), QPointF(17, 8.5));
    p.drawLine(QPointF(7, 2.5), QPointF(7, 6));
    p.drawLine(QPointF(13, 2.5), QPointF(13, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(5.5 + col * 3.5, 10.5 + row * 3, 2, 2));
    return image;
}
// The white tick of a checked box whose colour comes from the style sheet.
QImage Tick()
{
    QImage image = Blank(14, 14);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(3.5, 7.2);
    tick.lineTo(6, 9.7);
    tick.lineTo(10.5, 4.5);
    p.drawPath(tick);
    return image;
}

// A placeholder tag as the encouragement editor shows it in the text: a rounded chip with
// the variable's name, tall enough to sit in a 13px line.
QImage Tag(const QString& text)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    QImage image = Blank(textWidth + 14, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(QColor(0xf2, 0xa5, 0x3a), 1));
    p.setBrush(QColor(0xfe, 0xf5, 0xe7));
    p.drawRoundedRect(QRectF(0.5, 1.5, image.width() - 1, 17), 8.5, 8.5);
    p.setFont(font);
    p.setPen(QColor(0xc9, 0x6e, 0x0c));
    p.drawText(QRect(0, 1, image.width(), 18), Qt::AlignCenter, text);
    return image;
}

// A round "?" for help buttons; the hover form is darker.
QImage Help(bool hover)
{
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(hover ? QColor(0x6b, 0x6f, 0x7c) : QColor(0xa8, 0xac, 0xb7));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath hook;
    hook.moveTo(5.8, 6.2);
    hook.cubicTo(5.8, 3.6, 10.2, 3.6, 10.2, 6.1);
    hook.cubicTo(10.2, 7.6, 8, 7.8, 8, 9.6);
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 12), 1.05, 1.05);
    return image;
}

// A circular arrow; the busy form leaves a wider gap and is drawn muted.
QImage Refresh(bool busy)
{
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = busy ? kMuted : QColor(0xff, 0xff, 0xff);
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring(3, 3, 10, 10);
    p.drawArc(ring, busy ? 60 * 16 : 30 * 16, busy ? 240 * 16 : 290 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath head;
    head.moveTo(10.5, 1.5);
    head.lineTo(14.5, 4.5);
    head.lineTo(10.0, 6.5);
    head.closeSubpath();
    p.drawPath(head);
    return image;
}

// A plus in a rounded square, white on the button; the hover form is filled.
QImage AddRoom(bool hover)
{
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xff, 0xff, 0xff), 1.4));
    p.setBrush(hover ? QColor(255, 255, 255, 70) : QColor(Qt::transparent));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    p.drawLine(QPointF(8, 4.5), QPointF(8, 11.5));
    p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
    return image;
}

// An hourglass-like chart with a magnifier: the picture over a table that waits for data.
QImage Querying()
{
    QImage image = Blank(96, 72);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xee, 0xf2, 0xfb));
    p.drawRoundedRect(QRectF(8, 8, 64, 52), 6, 6);
    const QColor bar(0xb9, 0xc9, 0xee);
    p.setBrush(bar);
    p.drawRect(QRectF(18, 38, 8, 14));
    p.drawRect(QRectF(32, 28, 8, 24));
    p.drawRect(QRectF(46, 20, 8, 32));
    p.setPen(QPen(QColor(0x3d, 0x71, 0xdd), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(66, 44), 12, 12);
    p.drawLine(QPointF(75, 53), QPointF(86, 64));
    return image;
}

// A calendar page (by day) or three stacked people (by group), 16 px, grey.
QImage SortBy(bool byDate)
{
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color(0x4a, 0x4d, 0x5c);
    p.setPen(QPen(color, 1.3));
    p.setBrush(Qt::NoBrush);
    if (byDate) {
        p.drawRoundedRect(QRectF(2, 3, 12, 11), 1.5, 1.5);
        p.drawLine(QPointF(2, 6.5), QPointF(14, 6.5));
        p.drawLine(QPointF(5, 1.5), QPointF(5, 4));
        p.drawLine(QPointF(11, 1.5), QPointF(11, 4));
    } else {
        p.drawEllipse(QPointF(8, 5), 2.6, 2.6);
        p.drawArc(QRectF(3, 8.5, 10, 9), 0, 180 * 16);
        p.drawEllipse(QPointF(3.2, 6.5), 1.8, 1.8);
        p.drawEllipse(QPointF(12.8, 6.5), 1.8, 1.8);
    }
    return image;
}

// A left chevron.
QImage Back()
{
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xff, 0xff, 0xff), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(10, 3), QPointF(5, 8), QPointF(10, 13)}));
    return image;
}
} // namespace


// A waste bin; red for deleting a group, grey for clearing data.
QImage Bin(const QColor& color)
{
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(2.5, 4), QPointF(13.5, 4));
    p.drawLine(QPointF(6, 4), QPointF(6.5, 2));
    p.drawLine(QPointF(6.5, 2), QPointF(9.5, 2));
    p.drawLine(QPointF(9.5, 2), QPointF(10, 4));
    QPainterPath body;
    body.moveTo(4, 4);
    body.lineTo(4.8, 14);
    body.lineTo(11.2, 14);
    body.lineTo(12, 4);
    p.drawPath(body);
    p.drawLine(QPointF(6.8, 6.5), QPointF(7, 11.5));
    p.drawLine(QPointF(9.2, 6.5), QPointF(9, 11.5));
    return image;
}

// An arrow into a tray: export.
QImage Export(const QColor& color)
{
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(8, 1.8), QPointF(8, 10));
    p.drawLine(QPointF(4.8, 7), QPointF(8, 10.2));
    p.drawLine(QPointF(11.2, 7), QPointF(8, 10.2));
    p.drawLine(QPointF(2, 10.5), QPointF(2, 14));
    p.drawLine(QPointF(2, 14), QPointF(14, 14));
    p.drawLine(QPointF(14, 14), QPointF(14, 10.5));
    return image;
}

// The mark of a group with its own invitation setting: a filled accent circle with a tick.
QImage Setted()
{
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(4.5, 8.2);
    tick.lineTo(7, 10.7);
    tick.lineTo(11.5, 5.5);
    p.drawPath(tick);
    return image;
}

// Picture of the empty states: two chat bubbles (no group yet) or an empty bar chart (no data).
QImage Empty(bool chart)
{
    QImage image = Blank(160, 120);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xee, 0xf0, 0xf4));
    p.drawEllipse(QRectF(20, 96, 120, 16));
    if (chart) {
        p.setBrush(QColor(0xdd, 0xe1, 0xe8));
        p.drawRoundedRect(QRectF(38, 28, 84, 70), 8, 8);
        p.setBrush(Qt::white);
        const qreal heights[] = {14, 26, 20, 36};
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(QRectF(50 + i * 17, 88 - heights[i], 10, heights[i]), 2, 2);
        p.setBrush(kMuted);
        p.drawEllipse(QRectF(104, 18, 22, 22));
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(115, 23), QPointF(115, 31));
        p.drawPoint(QPointF(115, 35.5));
        return image;
    }
    p.setBrush(QColor(0xdd, 0xe1, 0xe8));
    p.drawRoundedRect(QRectF(24, 22, 76, 50), 14, 14);
    QPainterPath tail;
    tail.moveTo(40, 68);
    tail.lineTo(34, 84);
    tail.lineTo(54, 70);
    p.fillPath(tail, QColor(0xdd, 0xe1, 0xe8));
    p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QRectF(44 + i * 14, 43, 8, 8));
    p.setBrush(kAccent.lighter(150));
    p.drawRoundedRect(QRectF(74, 48, 64, 42), 12, 12);
    QPainterPath tail2;
    tail2.moveTo(122, 86);
    tail2.lineTo(130, 100);
    tail2.lineTo(110, 88);
    p.fillPath(tail2, kAccent.lighter(150));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(106, 60), QPointF(106, 78));
    p.drawLine(QPointF(97, 69), QPointF(115, 69));
    return image;
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QDir res(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    const QDir out(res.filePath(QStringLiteral("Imgs")));
    const QDir var(res.filePath(QStringLiteral("var")));
    QDir().mkpath(out.path());
    QDir().mkpath(var.path());
    bool ok = true;
    auto save = [&](const QImage& image, const char* name) { ok = image.save(out.filePath(QString::fromLatin1(name))) && ok; };
    auto saveVar = [&](const QImage& image, const char* name) { ok = image.save(var.filePath(QString::fromLatin1(name))) && ok; };
    save(Arrow(true, kAccent), "btn_sort_up_enable.png");
    save(Arrow(true, kMuted), "btn_sort_up_disable.png");
    save(Arrow(false, kAccent), "btn_sort_down_enable.png");
    save(Arrow(false, kMuted), "btn_sort_down_disable.png");
    save(Check(0), "btn_check_no_16x16.png");
    save(Check(1), "btn_check_part_16x16.png");
    save(Check(2), "btn_check_yes_16x16.png");
    save(Clear(), "btn_del_date.png");
    save(Calendar(true), "btn_date_checked.png");
    save(Calendar(false), "btn_date_unchecked.png");
    save(Tick(), "btn_check_tick.png");
    save(Help(false), "btn_help.png");
    save(Help(true), "btn_help_hover.png");
    save(Bin(QColor(0x4a, 0x4d, 0x5c)), "btn_clear_data.png");
    save(Bin(QColor(0xe0, 0x4b, 0x4b)), "btn_del_room.png");
    save(Export(QColor(0x4a, 0x4d, 0x5c)), "btn_export_data.png");
    save(Setted(), "btn_room_is_setted.png");
    save(Empty(false), "img_no_room.png");
    save(Empty(true), "img_no_data.png");
    saveVar(Tag(QStringLiteral("排行成绩")), "var_rank_value.png");
    saveVar(Tag(QStringLiteral("邀请总数")), "var_invite_count.png");
    saveVar(Tag(QStringLiteral("有效邀请数")), "var_valid_invite_count.png");
    saveVar(Tag(QStringLiteral("昵称")), "var_at_inviter_nick.png");
    save(Calendar(true), "btn_select_date_enable.png");
    save(Calendar(false), "btn_select_date_disable.png");
    save(Refresh(false), "btn_refresh.png");
    save(Refresh(true), "btn_refreshing.png");
    save(AddRoom(false), "btn_add_room_normal.png");
    save(AddRoom(true), "btn_add_room_hover.png");
    save(Querying(), "label_querying_tip.png");
    save(SortBy(true), "icon_sort_by_date.png");
    save(SortBy(false), "icon_sort_by_room.png");
    save(Back(), "btn_back.png");
    return ok ? 0 : 1;
}
