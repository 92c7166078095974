#include "tabdatebutton.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace {
// The prompt shown before a range is chosen needs less room than a range.
const QString kPromptText = QStringLiteral("设置时间段");
constexpr int kPromptWidth = 140;
constexpr int kRangeWidth = 220;
// The field's frame and the style sheet's padding around its text.
constexpr int kFieldPadding = 24;
} // namespace

CTabDateButton::CTabDateButton(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CTabDateButton"));
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setContentsMargins(6, 2, 6, 2);
    m_layout->setSpacing(4);

    m_lineEditDate = new QLineEdit(this);
    m_lineEditDate->setObjectName(QStringLiteral("lineEditDate"));
    m_lineEditDate->setEnabled(false);
    m_lineEditDate->setPlaceholderText(QStringLiteral("选择日期"));
    // Disabled widgets get no mouse events, so the filter sits on the field itself.
    m_lineEditDate->installEventFilter(this);
    m_layout->addWidget(m_lineEditDate, 1);

    m_pbtnClear = new QPushButton(this);
    m_pbtnClear->setObjectName(QStringLiteral("pbtnClear"));
    m_pbtnClear->setIcon(QIcon(QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_del_date.png")));
    m_pbtnClear->setFixedSize(20, 20);
    m_pbtnClear->setIconSize(QSize(16, 16));
    m_pbtnClear->setFlat(true);
    m_pbtnClear->setCursor(Qt::PointingHandCursor);
    m_pbtnClear->hide();
    m_layout->addWidget(m_pbtnClear);

    m_pbtnIcon = new QPushButton(this);
    m_pbtnIcon->setObjectName(QStringLiteral("pbtnIcon"));
    m_pbtnIcon->setCheckable(true);
    m_pbtnIcon->setFixedSize(20, 20);
    m_pbtnIcon->setIconSize(QSize(20, 20));
    m_pbtnIcon->setFlat(true);
    m_pbtnIcon->setCursor(Qt::PointingHandCursor);
    m_layout->addWidget(m_pbtnIcon);
    // Room beyond the field's maximum width stays at the end, not between the buttons.
    m_layout->addStretch(0);

    connect(m_pbtnIcon, &QPushButton::clicked, this, &CTabDateButton::OnIconClicked);
    connect(m_pbtnClear, &QPushButton::clicked, this, &CTabDateButton::OnClearClicked);
}

void CTabDateButton::SetIcons(const QString& checkedPath, const QString& uncheckedPath)
{
    m_checkedIcon = checkedPath;
    m_uncheckedIcon = uncheckedPath;
}

bool CTabDateButton::IsChecked() const
{
    return m_pbtnIcon->isChecked();
}

void CTabDateButton::SetChecked(bool checked)
{
    m_pbtnIcon->setChecked(checked);
    const QString& path = checked ? m_checkedIcon : m_uncheckedIcon;
    if (!path.isEmpty())
        m_pbtnIcon->setIcon(QIcon(path));
}

QString CTabDateButton::Text() const
{
    return m_lineEditDate->text();
}

void CTabDateButton::SetText(const QString& text)
{
    m_lineEditDate->setText(text);
    FitField();
    m_pbtnClear->setVisible(!text.isEmpty());
}

void CTabDateButton::FitField()
{
    // A narrow layout must not squeeze the range out of its field: the field keeps room for
    // its whole text in the font the style sheet gives it.
    m_lineEditDate->ensurePolished();
    const QString text = m_lineEditDate->text();
    const int limit = text == kPromptText ? kPromptWidth : kRangeWidth;
    const int needed = text.isEmpty() ? 0 : TextWidth() + kFieldPadding;
    m_lineEditDate->setMinimumWidth(needed);
    m_lineEditDate->setMaximumWidth(qMax(limit, needed));
}

void CTabDateButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        FitField();
}

int CTabDateButton::TextWidth() const
{
    return QFontMetrics(m_lineEditDate->font()).horizontalAdvance(m_lineEditDate->text());
}

void CTabDateButton::ShowClear()
{
    m_pbtnClear->show();
}

void CTabDateButton::HideClear()
{
    m_pbtnClear->hide();
}

void CTabDateButton::OnIconClicked()
{
    emit sgnIconClicked();
}

void CTabDateButton::OnClearClicked()
{
    emit sgnDateCleared();
    SetText(QString());
}

bool CTabDateButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lineEditDate && event->type() == QEvent::MouseButtonPress) {
        emit sgnTabClicked(m_lineEditDate->text());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CTabDateButton::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
