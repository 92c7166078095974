/*
 * Draws each row of the per-group settings list and turns left clicks on its drawn buttons into
 * signals. ButtonRect is the one place the button geometry is computed, and paint, ButtonAt and
 * editorEvent all go through it, so clicks land where the buttons are drawn. A row shows a letter
 * picture, the elided name, owner and own-setting marks, a summary line from SummaryText, and
 * either one add button or the modify and delete buttons. All of it is read from the model's
 * roles. The hover row is set from outside and only changes the background.
 */
#include "inviteroomsetitemdelegate.h"

#include "inviteroomsettablemodel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {
// Fixed height of every row, returned by sizeHint for any index.
constexpr int kRowHeight = 64;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;
const QColor kText(0x22, 0x23, 0x33);
const QColor kMuted(0x8a, 0x8d, 0x99);
const QColor kBorder(0xd8, 0xdb, 0xe2);
const QColor kDanger(0xe0, 0x4b, 0x4b);
}

CInviteRoomSetItemDelegate::CInviteRoomSetItemDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

QRect CInviteRoomSetItemDelegate::ButtonRect(const QRect& rect, bool isSetted, int button)
{
    // Buttons are centred vertically in the row, moved 1 pixel down, and right-aligned 16 pixels
    // in from the row's right edge.
    const int top = rect.center().y() - kButtonHeight / 2 + 1;
    const int right = rect.right() - 16;
    // A row without its own setting has only the add button, in the rightmost slot; modify and
    // delete then get an empty rect and can never be hit.
    if (!isSetted)
        return button == kAdd ? QRect(right - kButtonWidth, top, kButtonWidth, kButtonHeight) : QRect();
    if (button == kDelete)
        return QRect(right - kButtonWidth, top, kButtonWidth, kButtonHeight);
    if (button == kModify)
        return QRect(right - 2 * kButtonWidth - 8, top, kButtonWidth, kButtonHeight);
    return QRect();
}

int CInviteRoomSetItemDelegate::ButtonAt(const QRect& rect, bool isSetted, const QPoint& pos)
{
    // Tries each button in turn; a rect that is empty for this row's state contains no point.
    for (int button : {kAdd, kModify, kDelete})
        if (ButtonRect(rect, isSetted, button).contains(pos))
            return button;
    return kNone;
}

QString CInviteRoomSetItemDelegate::SummaryText(const QModelIndex& index)
{
    using M = CInviteRoomSetTableModel;
    if (!index.data(M::IsSettedRole).toBool())
        return QStringLiteral("使用默认邀请设置");
    // The command counts as on only when it is switched on and its value is not blank after
    // trimming; otherwise "未开启" is shown.
    const QString command = index.data(M::CommandIsOpenRole).toBool()
                                    && !index.data(M::CommandValueRole).toString().trimmed().isEmpty()
                                ? QStringLiteral("口令查询：%1").arg(index.data(M::CommandValueRole).toString())
                                : QStringLiteral("口令查询：未开启");
    // The encouragement text is simplified, so line breaks and runs of spaces fold into single
    // spaces on the one summary line.
    const QString encourage = index.data(M::EncourageIsOpenRole).toBool()
                                      && !index.data(M::EncourageValueRole).toString().trimmed().isEmpty()
                                  ? QStringLiteral("鼓励语：%1秒后发送「%2」")
                                        .arg(index.data(M::EncourageDelayRole).toInt())
                                        .arg(index.data(M::EncourageValueRole).toString().simplified())
                                  : QStringLiteral("鼓励语：未开启");
    return command + QStringLiteral("    ") + encourage;
}

void CInviteRoomSetItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    using M = CInviteRoomSetTableModel;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect rect = option.rect;
    // Hover comes either from the row given through SetHoverRow or from the style's mouse-over
    // state.
    const bool hover = index.row() == m_hoverRow || (option.state & QStyle::State_MouseOver);
    painter->fillRect(rect, hover ? QColor(0xf5, 0xf7, 0xfa) : QColor(Qt::white));
    painter->setPen(QColor(0xee, 0xf0, 0xf3));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    const bool setted = index.data(M::IsSettedRole).toBool();
    const bool owner = index.data(M::IsOwnerRole).toBool();
    // Left edge of the leftmost button minus a 16-pixel gap; the name and the summary are sized to
    // stay left of it.
    const int buttonsLeft = ButtonRect(rect, setted, setted ? kModify : kAdd).left() - 16;

    // Picture, name and marks.
    const QRect picture(rect.left() + 16, rect.center().y() - 18, 36, 36);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0xe4, 0xe8, 0xef));
    painter->drawRoundedRect(picture, 6, 6);
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(QColor(0x6a, 0x70, 0x80));
    const QString name = index.data(M::RoomNameRole).toString();
    // The first letter: names often start with an emoji, which is no letter.
    for (const uint code : name.toUcs4()) {
        if (QChar::isLetterOrNumber(code)) {
            painter->drawText(picture, Qt::AlignCenter, QString::fromUcs4(&code, 1));
            break;
        }
    }

    int x = picture.right() + 12;
    const int nameTop = rect.top() + 12;
    painter->setPen(kText);
    const QFontMetrics boldMetrics(bold);
    // The name gets at least 60 pixels, otherwise the room left of the buttons minus 160, which
    // keeps space for the marks drawn after it.
    const QString shownName = boldMetrics.elidedText(name, Qt::ElideRight, qMax(60, buttonsLeft - x - 160));
    painter->drawText(QRect(x, nameTop, boldMetrics.horizontalAdvance(shownName) + 2, 20),
                      Qt::AlignLeft | Qt::AlignVCenter, shownName);
    x += boldMetrics.horizontalAdvance(shownName) + 8;

    QFont small = option.font;
    small.setPointSizeF(option.font.pointSizeF() * 0.85);
    painter->setFont(small);
    const QFontMetrics smallMetrics(small);
    if (owner) {
        const QString text = QStringLiteral("群主");
        const QRect badge(x, nameTop + 2, smallMetrics.horizontalAdvance(text) + 10, 16);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0xff, 0xf1, 0xdb));
        painter->drawRoundedRect(badge, 3, 3);
        painter->setPen(QColor(0xd9, 0x8a, 0x1c));
        painter->drawText(badge, Qt::AlignCenter, text);
        x = badge.right() + 6;
    }
    if (setted) {
        const QPixmap mark(QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_room_is_setted.png"));
        const QString text = QStringLiteral("已单独设置");
        // If the mark image fails to load, only the text is drawn and x is not moved on.
        if (!mark.isNull()) {
            painter->drawPixmap(x, nameTop + 2, 16, 16, mark);
            x += 18;
        }
        painter->setPen(QColor(0x1a, 0xad, 0x52));
        painter->drawText(QRect(x, nameTop, smallMetrics.horizontalAdvance(text) + 4, 20),
                          Qt::AlignLeft | Qt::AlignVCenter, text);
    }

    // What the group does.
    painter->setFont(option.font);
    painter->setPen(kMuted);
    // The summary runs from the name column to buttonsLeft and is elided to that width.
    const QRect summary(picture.right() + 12, nameTop + 24, buttonsLeft - picture.right() - 12, 20);
    painter->drawText(summary, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(SummaryText(index), Qt::ElideRight, summary.width()));

    // Buttons.
    auto drawButton = [&](int button, const QString& text, const QColor& color) {
        const QRect r = ButtonRect(rect, setted, button);
        // Only the danger colour gives a red border; every other button gets the neutral border.
        painter->setPen(QPen(color == kDanger ? kDanger : kBorder, 1));
        painter->setBrush(Qt::white);
        painter->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter->setPen(color);
        painter->setFont(option.font);
        painter->drawText(r, Qt::AlignCenter, text);
    };
    if (setted) {
        drawButton(kModify, QStringLiteral("修改"), kText);
        drawButton(kDelete, QStringLiteral("删除"), kDanger);
    } else {
        drawButton(kAdd, QStringLiteral("单独设置"), kText);
    }
    painter->restore();
}

QSize CInviteRoomSetItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(index)
    return QSize(option.rect.width(), kRowHeight);
}

bool CInviteRoomSetItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                             const QStyleOptionViewItem& option, const QModelIndex& index)
{
    Q_UNUSED(model)
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Releases of other buttons are not consumed.
    if (mouse->button() != Qt::LeftButton)
        return false;
    const bool setted = index.data(CInviteRoomSetTableModel::IsSettedRole).toBool();
    // The row state is read again from the index, so the hit test uses the same button layout that
    // paint drew.
    switch (ButtonAt(option.rect, setted, mouse->pos())) {
    case kAdd:
        emit sgnCfgAddingClicked(index);
        return true;
    case kModify:
        emit sgnCfgModifyingClicked(index);
        return true;
    case kDelete:
        emit sgnCfgDeletingClicked(index);
        return true;
    default:
        return false;
    }
}
