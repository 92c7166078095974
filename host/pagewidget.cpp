/*
 * Builds the pager row and keeps its controls in step with the page and count the owner passes to
 * SetPage. Clicks, and Enter in the page field, only emit requests; the widget never changes its
 * own page, so the owner must answer with SetPage. Each handler checks the state again, so no
 * request is ever emitted for a page outside 1..count.
 */
#include "pagewidget.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CPageWidget::CPageWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CPageWidget"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_btnPrevious = new QPushButton(QStringLiteral("上一页"), this);
    m_btnPrevious->setObjectName(QStringLiteral("btnPrevious"));
    m_labelPage = new QLabel(this);
    m_labelPage->setObjectName(QStringLiteral("labelPage"));
    m_btnNext = new QPushButton(QStringLiteral("下一页"), this);
    m_btnNext->setObjectName(QStringLiteral("btnNext"));
    m_editPage = new QLineEdit(this);
    m_editPage->setObjectName(QStringLiteral("lineEditPage"));
    // The validator limits typing to 1..99999; RequestedPage still clamps the value to the real
    // count.
    m_editPage->setValidator(new QIntValidator(1, 99999, m_editPage));
    m_editPage->setFixedWidth(48);
    m_editPage->setAlignment(Qt::AlignCenter);
    m_btnGoto = new QPushButton(QStringLiteral("跳转"), this);
    m_btnGoto->setObjectName(QStringLiteral("btnGoto"));
    for (QPushButton* b : {m_btnPrevious, m_btnNext, m_btnGoto})
        b->setCursor(Qt::PointingHandCursor);
    layout->addStretch(1);
    layout->addWidget(m_btnPrevious);
    layout->addWidget(m_labelPage);
    layout->addWidget(m_btnNext);
    layout->addSpacing(8);
    layout->addWidget(m_editPage);
    layout->addWidget(m_btnGoto);
    connect(m_btnPrevious, &QPushButton::clicked, this, &CPageWidget::OnPreviousClicked);
    connect(m_btnNext, &QPushButton::clicked, this, &CPageWidget::OnNextClicked);
    connect(m_btnGoto, &QPushButton::clicked, this, &CPageWidget::OnGotoClicked);
    connect(m_editPage, &QLineEdit::returnPressed, this, &CPageWidget::OnGotoClicked);
    // Starts empty: "0 / 0" is shown and every control is disabled.
    SetPage(0, 0);
}

void CPageWidget::SetPage(int currentPage, int pageCount)
{
    m_count = qMax(0, pageCount);
    // For example, SetPage(9, 5) shows "5 / 5" and SetPage(0, 5) shows "1 / 5"; with no pages the
    // current page is 0.
    m_current = m_count == 0 ? 0 : qBound(1, currentPage, m_count);
    m_labelPage->setText(QStringLiteral("%1 / %2").arg(m_current).arg(m_count));
    UpdateButtons();
}

int CPageWidget::RequestedPage() const
{
    const QString text = m_editPage->text().trimmed();
    if (text.isEmpty() || m_count == 0)
        return 0;
    // Clamped to the real count, so a typed 12 with 5 pages gives 5.
    return qBound(1, text.toInt(), m_count);
}

void CPageWidget::UpdateButtons()
{
    m_btnPrevious->setEnabled(m_current > 1);
    m_btnNext->setEnabled(m_current < m_count);
    // Jumping needs at least two pages.
    m_btnGoto->setEnabled(m_count > 1);
    m_editPage->setEnabled(m_count > 1);
}

void CPageWidget::OnPreviousClicked()
{
    if (m_current > 1)
        emit sgnPreviousPage();
}

void CPageWidget::OnNextClicked()
{
    if (m_current < m_count)
        emit sgnNextPage();
}

void CPageWidget::OnGotoClicked()
{
    const int page = RequestedPage();
    if (page > 0)
        emit sgnGotoPage(page);
}
