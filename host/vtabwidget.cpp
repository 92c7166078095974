/*
 * Builds a vertical tab control from a fixed-width column of checkable tool buttons beside a
 * stacked widget of pages. Each button sits in an exclusive button group under the same id as its
 * page's index in the stack, so a click maps straight to a page and only one button stays checked.
 * A user click switches the page and emits sgnTabClicked. SetCurrentIndex switches pages without
 * emitting it, because setChecked raises no click.
 */
#include "vtabwidget.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

CVTabWidget::CVTabWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_tabBar = new QFrame(this);
    m_tabBar->setObjectName(QStringLiteral("vtabBar"));
    m_tabLayout = new QVBoxLayout(m_tabBar);
    m_tabLayout->setContentsMargins(0, 12, 0, 12);
    m_tabLayout->setSpacing(2);
    // The stretch stays last, so buttons inserted before it gather at the top of the column.
    m_tabLayout->addStretch(1);
    layout->addWidget(m_tabBar);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("vtabStack"));
    layout->addWidget(m_stack, 1);

    m_buttons = new QButtonGroup(this);
    m_buttons->setExclusive(true);
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int index) {
        m_stack->setCurrentIndex(index);
        emit sgnTabClicked(index);
    });
    SetTabBarWidth(102);
}

int CVTabWidget::AddTab(QWidget* page, const QString& text, const QIcon& icon)
{
    const int index = m_stack->addWidget(page);
    auto* button = new QToolButton(m_tabBar);
    button->setObjectName(QStringLiteral("vtabButton"));
    button->setText(text);
    button->setIcon(icon);
    button->setCheckable(true);
    button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(40);
    button->setCursor(Qt::PointingHandCursor);
    // The button id equals the stack index only while pages are added through AddTab alone.
    m_buttons->addButton(button, index);
    m_tabLayout->insertWidget(m_tabLayout->count() - 1, button);
    // The first page is already current in the stack, so its button is checked to match.
    if (index == 0)
        button->setChecked(true);
    return index;
}

void CVTabWidget::SetTabBarWidth(int width)
{
    m_tabBar->setFixedWidth(width);
}

void CVTabWidget::SetCurrentIndex(int index)
{
    if (index < 0 || index >= m_stack->count())
        return;
    m_stack->setCurrentIndex(index);
    // Checking the button moves the exclusive group's check mark but emits no idClicked, so
    // sgnTabClicked stays silent here.
    if (QAbstractButton* button = m_buttons->button(index))
        button->setChecked(true);
}

int CVTabWidget::CurrentIndex() const
{
    return m_stack->currentIndex();
}

int CVTabWidget::Count() const
{
    return m_stack->count();
}

QString CVTabWidget::TabText(int index) const
{
    QAbstractButton* button = m_buttons->button(index);
    return button ? button->text() : QString();
}
