/*
 * Covers a widget with a nearly opaque white panel that centres an image above a grey line of
 * text. The panel is a child of the covered widget and starts hidden. ShowTip sizes it to that
 * widget's rect and raises it above its siblings, and an event filter on the covered widget keeps
 * the size in step with every resize.
 */
#include "bgtiplabel.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

CBgTipLabel::CBgTipLabel(QWidget* covered) : QWidget(covered), m_covered(covered)
{
    setObjectName(QStringLiteral("CBgTipLabel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#CBgTipLabel{background:rgba(255,255,255,235);}"
                                 "QLabel#labelBgTipText{color:#8a8d99;font-size:13px;background:transparent;}"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    m_image = new QLabel(this);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setStyleSheet(QStringLiteral("background:transparent;"));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("labelBgTipText"));
    m_text->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_image);
    layout->addWidget(m_text);
    layout->addStretch(1);
    // Watching the covered widget's events lets the cover follow its resizes, whether the cover is
    // shown or hidden.
    covered->installEventFilter(this);
    hide();
}

void CBgTipLabel::SetTip(const QString& imagePath, const QString& text)
{
    m_image->setPixmap(QPixmap(imagePath));
    m_text->setText(text);
}

QString CBgTipLabel::Text() const
{
    return m_text->text();
}

void CBgTipLabel::ShowTip()
{
    setGeometry(m_covered->rect());
    // It is raised so that siblings of the cover inside the covered widget do not paint over it.
    raise();
    show();
}

void CBgTipLabel::HideTip()
{
    hide();
}

bool CBgTipLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_covered && event->type() == QEvent::Resize)
        setGeometry(m_covered->rect());
    return QWidget::eventFilter(watched, event);
}
