/*
 * A horizontal row of checkable tool buttons in an exclusive group, with ids given in the order
 * the buttons are added. The group's idClicked is forwarded as sgnButtonClicked. Because of this,
 * only user clicks emit the signal, and SetCurrentId changes the current button silently.
 */
#include "htabbar1.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

CHTabBar1::CHTabBar1(QWidget* parent) : QWidget(parent), m_layout(new QHBoxLayout(this)), m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("CHTabBar1"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &CHTabBar1::sgnButtonClicked);
}

int CHTabBar1::AddButton(const QString& text)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("htabButton"));
    button->setText(text);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    // Each id equals the button count before adding, so ids run 0, 1, 2, and so on.
    const int id = m_group->buttons().size();
    m_group->addButton(button, id);
    m_layout->addWidget(button);
    // The first button becomes current, so the bar never starts with none checked.
    if (id == 0)
        button->setChecked(true);
    return id;
}

void CHTabBar1::SetCurrentId(int id)
{
    // An id that names no button is ignored.
    if (QAbstractButton* button = m_group->button(id))
        button->setChecked(true);
}

int CHTabBar1::CurrentId() const
{
    return m_group->checkedId();
}

int CHTabBar1::Count() const
{
    return m_group->buttons().size();
}

QString CHTabBar1::ButtonText(int id) const
{
    QAbstractButton* button = m_group->button(id);
    return button ? button->text() : QString();
}
