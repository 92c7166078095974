/*
 * A popup listing one inviter's invitees under a title with their count, or an empty-state message
 * when there are none. SetItems fills the model, switches between list and message, and sizes the
 * popup to its lines; ShowAt then places it next to a global point while keeping it on screen.
 */
#include "inviteelisttip.h"

#include "inviteeitemdelegate.h"
#include "inviteelistmodel.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QVBoxLayout>

// Qt::Popup makes it close when the user clicks outside it.
CInviteeListTip::CInviteeListTip(QWidget* parent) : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CInviteeListTip"));
    // Needed so the style sheet's background is painted on this plain frame.
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("labelInviteeTitle"));
    layout->addWidget(m_title);
    m_model = new CInviteeListModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("listViewInvitee"));
    m_list->setModel(m_model);
    // The delegate draws each line at a fixed 34 pixels, which the height computed in SetItems
    // relies on.
    m_list->setItemDelegate(new CInviteeItemDelegate(m_list));
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_list, 1);
    m_empty = new QLabel(QStringLiteral("没有查到被邀请人，请刷新后再试"), this);
    m_empty->setObjectName(QStringLiteral("labelInviteeEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    // The list and this message share the layout; SetItems shows exactly one of them.
    layout->addWidget(m_empty, 1);
}

void CInviteeListTip::SetItems(const QString& inviterName, const QList<CInviteeItem>& items, bool oneRoom)
{
    m_model->SetItems(items, oneRoom);
    m_title->setText(QStringLiteral("%1 邀请的成员 (%2)").arg(inviterName).arg(items.size()));
    // An empty list hides the view and shows the message instead.
    m_list->setVisible(!items.isEmpty());
    m_empty->setVisible(items.isEmpty());
    // As tall as the lines need, up to ten of them.
    const int lines = qBound(3, int(items.size()), 10);
    // Lines are bounded to 3 through 10 at 34 pixels each, plus 4 for the frame margins: no items
    // give 3 lines of room for the message, and 25 items give 10 lines with the rest reached by
    // scrolling.
    setFixedHeight(m_title->sizeHint().height() + lines * 34 + 4);
}

QString CInviteeListTip::Title() const
{
    return m_title->text();
}

void CInviteeListTip::ShowAt(const QPoint& globalPos)
{
    // Offset 8 pixels from the pointer so the popup does not sit under it.
    QPoint pos = globalPos + QPoint(8, 8);
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        // Shifted left when it would pass the screen's right edge.
        pos.setX(qMin(pos.x(), area.right() - width()));
        // If it would pass the bottom edge, it flips above the pointer with the same 8 pixel gap.
        pos.setY(pos.y() + height() > area.bottom() ? globalPos.y() - height() - 8 : pos.y());
    }
    // Without a screen at the point, the position is used without clamping.
    move(pos);
    show();
}
