/*
 * Places a frameless top-level frame beside a trigger widget and shows or hides it on hover, on
 * click or by direct calls. SetTrigger picks the window kind from the mode and installs this frame
 * as the trigger's event filter. eventFilter then turns the trigger's enter, leave, hide and
 * release events into ShowFloat and HideFloat. ShowFloat sizes the frame before FloatPos computes
 * its place, then keeps that place on the trigger's screen.
 */
#include "floatframe.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {
// Square corners: a window of its own has no transparent corners without a compositor.
const char* const kSheet = R"(
CFloatFrame { background: #ffffff; border: 1px solid #d8dbe2; }
)";
} // namespace

CFloatFrame::CFloatFrame(QWidget* trigger, int triggerMode) : QFrame(trigger)
{
    // WA_StyledBackground makes the style sheet's background and border paint on this QFrame
    // subclass. WA_ShowWithoutActivating keeps a shown frame from activating its window.
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setStyleSheet(QString::fromLatin1(kSheet));
    SetTrigger(trigger, triggerMode);
}

void CFloatFrame::SetTrigger(QWidget* trigger, int triggerMode)
{
    // The old trigger stops feeding events here, so swapping triggers leaves no stale show or
    // hide.
    if (m_trigger)
        m_trigger->removeEventFilter(this);
    m_trigger = trigger;
    m_mode = triggerMode;
    // A click-opened frame is a popup, so Qt closes it on a click outside; a hover tip never
    // takes the focus from the window the user is typing in. (Not Qt::ToolTip: style sheets
    // treat such windows as tool tips.)
    const Qt::WindowFlags kind = m_mode == kTriggerClick ? Qt::WindowFlags(Qt::Popup)
                                                         : Qt::Tool | Qt::WindowDoesNotAcceptFocus;
    // Setting window flags re-creates the window, so a frame that is visible at this point stays
    // hidden until it is shown again.
    setWindowFlags(kind | Qt::FramelessWindowHint);
    if (m_trigger)
        m_trigger->installEventFilter(this);
}

void CFloatFrame::SetFloatPosition(int position)
{
    m_position = position;
}

QPoint CFloatFrame::FloatPos() const
{
    if (!m_trigger)
        return pos();
    // The hint covers a frame that is not yet laid out; a larger current size wins.
    const QSize size = sizeHint().expandedTo(this->size());
    const QRect t(m_trigger->mapToGlobal(QPoint(0, 0)), m_trigger->size());
    QPoint p;
    // Example for kBelow: trigger at global (100,50), 40 by 20; frame 200 by 80; spacing 6. The
    // centre x is 119, so x = 119 - 100 = 19, and y = 69 + 1 + 6 = 76.
    switch (m_position) {
    case kAboveLeft: p = QPoint(t.left(), t.top() - m_spacing - size.height()); break;
    case kAbove: p = QPoint(t.center().x() - size.width() / 2, t.top() - m_spacing - size.height()); break;
    case kAboveRight: p = QPoint(t.right() + 1 - size.width(), t.top() - m_spacing - size.height()); break;
    case kLeft: p = QPoint(t.left() - m_spacing - size.width(), t.center().y() - size.height() / 2); break;
    case kRight: p = QPoint(t.right() + 1 + m_spacing, t.center().y() - size.height() / 2); break;
    case kBelow: p = QPoint(t.center().x() - size.width() / 2, t.bottom() + 1 + m_spacing); break;
    case kBelowRight: p = QPoint(t.right() + 1 - size.width(), t.bottom() + 1 + m_spacing); break;
    case kBelowLeft:
    default: p = QPoint(t.left(), t.bottom() + 1 + m_spacing); break;
    }
    if (const QScreen* screen = m_trigger->screen()) {
        const QRect area = screen->availableGeometry();
        // qMax keeps the upper bound from falling below the lower one, so a frame wider or taller
        // than the screen is pinned to the screen's left or top edge.
        p.setX(qBound(area.left(), p.x(), qMax(area.left(), area.right() + 1 - size.width())));
        p.setY(qBound(area.top(), p.y(), qMax(area.top(), area.bottom() + 1 - size.height())));
    }
    return p;
}

void CFloatFrame::ShowFloat()
{
    // Sized first, so FloatPos computes the place from the size the frame will show with.
    adjustSize();
    move(FloatPos());
    show();
    raise();
}

void CFloatFrame::HideFloat()
{
    hide();
}

bool CFloatFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_trigger) {
        switch (event->type()) {
        case QEvent::Enter:
            if (m_mode == kTriggerHover)
                ShowFloat();
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            if (m_mode == kTriggerHover)
                HideFloat();
            break;
        case QEvent::MouseButtonRelease:
            if (m_mode == kTriggerClick && m_trigger->isEnabled())
                isVisible() ? HideFloat() : ShowFloat();
            break;
        default:
            break;
        }
    }
    // The base filter lets the event through, so the trigger still handles its own events.
    return QFrame::eventFilter(watched, event);
}
