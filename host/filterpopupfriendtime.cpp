#include "filterpopupfriendtime.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

CFilterPopupFriendTime::CFilterPopupFriendTime(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("CFilterPopupFriendTime"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("QFrame#CFilterPopupFriendTime{background:#ffffff;border:1px solid #d8dbe2;}"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(new QLabel(QStringLiteral("开始日期"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("结束日期"), this), 0, 1);
    m_calBegin = new QCalendarWidget(this);
    m_calEnd = new QCalendarWidget(this);
    for (QCalendarWidget* cal : {m_calBegin, m_calEnd}) {
        cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // The host speaks Chinese whatever the system locale.
        cal->setLocale(QLocale(QLocale::Chinese, QLocale::China));
        cal->setFirstDayOfWeek(Qt::Monday);
        cal->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
        cal->setMaximumDate(QDate::currentDate());
        connect(cal, &QCalendarWidget::selectionChanged, this, &CFilterPopupFriendTime::UpdateText);
    }
    layout->addWidget(m_calBegin, 1, 0);
    layout->addWidget(m_calEnd, 1, 1);
    m_labelRange = new QLabel(this);
    m_labelRange->setObjectName(QStringLiteral("labelRange"));
    layout->addWidget(m_labelRange, 2, 0);
    m_btnConfirm = new QPushButton(QStringLiteral("确定"), this);
    m_btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    layout->addWidget(m_btnConfirm, 2, 1, Qt::AlignRight);
    connect(m_btnConfirm, &QPushButton::clicked, this, &CFilterPopupFriendTime::OnConfirmClicked);
    UpdateText();
}

void CFilterPopupFriendTime::SetRange(const QDate& begin, const QDate& end)
{
    m_calBegin->setSelectedDate(begin);
    m_calEnd->setSelectedDate(end);
    UpdateText();
}

void CFilterPopupFriendTime::PopupBelow(QWidget* anchor)
{
    adjustSize();
    QPoint pos = anchor->mapToGlobal(QPoint(0, anchor->height() + 2));
    pos.rx() = qMax(0, pos.x() + anchor->width() - width());
    move(pos);
    show();
}

qint64 CFilterPopupFriendTime::DayStart(const QDate& day)
{
    return QDateTime(day, QTime(0, 0)).toSecsSinceEpoch();
}

qint64 CFilterPopupFriendTime::DayEnd(const QDate& day)
{
    return QDateTime(day, QTime(23, 59, 59)).toSecsSinceEpoch();
}

void CFilterPopupFriendTime::UpdateText()
{
    m_labelRange->setText(QStringLiteral("%1 - %2").arg(m_calBegin->selectedDate().toString(QStringLiteral("yyyy.MM.dd")),
                                                         m_calEnd->selectedDate().toString(QStringLiteral("yyyy.MM.dd"))));
}

void CFilterPopupFriendTime::OnConfirmClicked()
{
    QDate begin = m_calBegin->selectedDate();
    QDate end = m_calEnd->selectedDate();
    if (end < begin)
        std::swap(begin, end);
    m_beginTime = DayStart(begin);
    m_endTime = DayEnd(end);
    emit sgnTimeConfirmed();
    close();
}
