/*
 * Builds a frameless dialog with its own title bar and body, styled by a sheet set on the dialog,
 * and lets the user drag it by the title bar. Press, move and release share m_dragging and
 * m_dragOffset: a left press in the bar stores where the cursor sits within the frame, each move
 * with the left button held keeps that offset, and any release ends the drag. The close button
 * rejects, so exec returns Rejected.
 */
#include "tdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* const kSheet = R"(
QDialog#CTDialog { background: #ffffff; border: 1px solid #d8dbe2; }
QWidget#tdialogTitleBar { background: #f5f6f8; border-bottom: 1px solid #e4e6eb; }
QLabel#tdialogTitle { color: #222333; font-size: 14px; font-weight: bold; }
QPushButton#tdialogClose { background: transparent; color: #8a8d99; border: none; font-size: 16px; padding: 0; }
QPushButton#tdialogClose:hover { color: #222333; background: #e4e6eb; border-radius: 4px; }
)";
constexpr int kTitleHeight = 40;
} // namespace

CTDialog::CTDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CTDialog"));
    // The frame is drawn by the dialog itself, as the host's dialogs look the same everywhere.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setStyleSheet(QString::fromLatin1(kSheet));

    auto* layout = new QVBoxLayout(this);
    // The one-pixel margin keeps the sheet's border visible around the bar and the body.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("tdialogTitleBar"));
    // Without this attribute a plain QWidget would not paint the sheet's background.
    m_titleBar->setAttribute(Qt::WA_StyledBackground);
    m_titleBar->setFixedHeight(kTitleHeight);
    auto* titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setContentsMargins(16, 0, 8, 0);
    m_title = new QLabel(m_titleBar);
    m_title->setObjectName(QStringLiteral("tdialogTitle"));
    titleLayout->addWidget(m_title, 1);
    m_close = new QPushButton(QStringLiteral("×"), m_titleBar);
    m_close->setObjectName(QStringLiteral("tdialogClose"));
    m_close->setFixedSize(28, 28);
    m_close->setCursor(Qt::PointingHandCursor);
    titleLayout->addWidget(m_close);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(m_titleBar);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("tdialogBody"));
    layout->addWidget(m_body, 1);
}

void CTDialog::SetTitle(const QString& title)
{
    m_title->setText(title);
    setWindowTitle(title);
}

QString CTDialog::Title() const
{
    return m_title->text();
}

void CTDialog::mousePressEvent(QMouseEvent* event)
{
    // Compared in the dialog's coordinates: with the one-pixel margin the bar spans y 1 to 40, so
    // a press at y 40 starts a drag and one at y 41 does not.
    if (event->button() == Qt::LeftButton && event->pos().y() <= m_titleBar->geometry().bottom()) {
        m_dragging = true;
        // For example, a press 100 pixels right of the frame's left edge keeps the cursor 100
        // pixels in while dragging.
        m_dragOffset = event->globalPos() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void CTDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPos() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void CTDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
