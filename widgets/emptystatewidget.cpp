/*
 * Builds a fixed column of a title label over a word-wrapped text label, inside equal margins;
 * afterwards only the text can change, through SetText.
 */
#include "emptystatewidget.h"

#include <QLabel>
#include <QVBoxLayout>

CEmptyStateWidget::CEmptyStateWidget(const QString& title, const QString& text, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyStateWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(8);
    // Stretches of 1 above and 2 below put a third of the spare height over the labels, so they
    // sit above centre.
    layout->addStretch(1);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("labelEmptyTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_title);
    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("labelEmptyText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    layout->addWidget(m_text);
    layout->addStretch(2);
}

void CEmptyStateWidget::SetText(const QString& text)
{
    m_text->setText(text);
}
