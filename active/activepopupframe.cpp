/*
 * Provides a base popup frame that derived pop-ups fill with a title and a list. SetList
 * configures the list for hovering only and sets its delegate. FitTo sizes the frame from the
 * delegate's measured row widths and the row count, so the list must be set first. PopupAt then
 * places the frame beside the click, inside the screen's available area.
 */
#include "activepopupframe.h"

#include "activeconstants.h"
#include "activepopupitemdelegate.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace ActiveConstants;

CActivePopupFrame::CActivePopupFrame(const QString& objectName, QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(objectName);
    // The frame's style rule is keyed on the object name, so it styles this frame only and not
    // frames nested inside it.
    setStyleSheet(QStringLiteral("QFrame#%1{background:#ffffff;border:1px solid #d8dbe2;border-radius:4px;}"
                                 "QLabel#labelPopupTitle{color:#2F333C;font-weight:bold;padding:10px 14px;"
                                 "border:none;border-bottom:1px solid #eef0f3;background:#ffffff;}"
                                 "QListView{border:none;background:#ffffff;}")
                      .arg(objectName));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->setSpacing(0);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("labelPopupTitle"));
    m_layout->addWidget(m_title);
}

void CActivePopupFrame::SetList(QAbstractItemView* list, QAbstractItemDelegate* delegate)
{
    m_list = list;
    if (!delegate)
        delegate = new CActivePopupItemDelegate(list);
    // The delegate is reparented to the list, so the list owns it, including a delegate the caller
    // passed in.
    delegate->setParent(list);
    list->setItemDelegate(delegate);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // There is no selection and no editing. Mouse tracking lets pointer moves reach the list while
    // no button is held, which feeds the hover colour that the delegate paints.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setMouseTracking(true);
    m_layout->addWidget(list, 1);
}

void CActivePopupFrame::SetTitle(const QString& title)
{
    m_title->setText(title);
}

QString CActivePopupFrame::Title() const
{
    return m_title->text();
}

void CActivePopupFrame::FitTo(int rows)
{
    // Polishing applies the style sheet first, so the fonts and scroll bar size measured below are
    // the ones that will show.
    ensurePolished();
    m_list->ensurePolished();
    QAbstractItemModel* model = m_list->model();
    const QFont font = m_list->font();
    int widest = 0;
    for (int row = 0; model && row < model->rowCount(); ++row)
        widest = qMax(widest, CActivePopupItemDelegate::WidthFor(model->index(row, 0), font));
    // Room for the frame and a scroll bar when the rows do not all fit.
    const int width = qBound(kMinWidth, widest + 2 + m_list->verticalScrollBar()->sizeHint().width(), kMaxWidth);
    // The height is the title, plus 2 for the frame, plus the rows, plus 6. At least one row is
    // counted, so an empty list still leaves a row of room, and the total is capped at kMaxHeight.
    const int height = m_title->sizeHint().height() + 2 + CActivePopupItemDelegate::kRowHeight * qMax(rows, 1) + 6;
    setFixedSize(width, qMin(height, kMaxHeight));
}

void CActivePopupFrame::PopupAt(const QPoint& globalPos)
{
    QPoint pos = globalPos + QPoint(4, 4);
    if (QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect avail = screen->availableGeometry();
        pos.setX(qBound(avail.left(), pos.x(), avail.right() - width()));
        // The upper bound uses qMax, so a frame taller than the screen keeps its top edge visible.
        // If no screen is found at the point, no clamping is done.
        pos.setY(qBound(avail.top(), pos.y(), qMax(avail.top(), avail.bottom() - height())));
    }
    move(pos);
    show();
}
