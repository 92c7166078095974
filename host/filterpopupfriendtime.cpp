/*
 * A popup for choosing a day range, with six quick choices and two calendars. Clicking a quick
 * choice fills the calendars with its range and confirms at once, while the custom choice only
 * marks itself. Clicking a day marks custom, and SetRange marks whichever quick choice matches the
 * days. Confirming puts the two days in order, stores the first day's start and the last day's
 * final second as epoch seconds, emits sgnTimeConfirmed and closes the popup. SetToday fixes the
 * day that the quick ranges and the calendars' latest date follow.
 */
#include "filterpopupfriendtime.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

CFilterPopupFriendTime::CFilterPopupFriendTime(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("CFilterPopupFriendTime"));
    // The popup deletes itself once closed, whether by confirming or by a click outside the
    // Qt::Popup, so each showing needs a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("QFrame#CFilterPopupFriendTime{background:#ffffff;border:1px solid #d8dbe2;}"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* presetColumn = new QVBoxLayout;
    presetColumn->setSpacing(4);
    m_presets = new QButtonGroup(this);
    m_presets->setExclusive(true);
    const QStringList texts = PresetTexts();
    for (int i = 0; i < texts.size(); ++i) {
        auto* button = new QPushButton(texts.at(i), this);
        button->setObjectName(QStringLiteral("btnPreset%1").arg(i));
        button->setCheckable(true);
        button->setFlat(true);
        // The page's style sheet colours the chosen one (rules on "presetButton").
        button->setProperty("presetButton", true);
        // The button ids are positions in PresetTexts, so that order must match the preset values
        // that PresetRange, PresetOf and button(kCustom) use.
        m_presets->addButton(button, i);
        presetColumn->addWidget(button);
    }
    presetColumn->addStretch(1);
    connect(m_presets, &QButtonGroup::idClicked, this, &CFilterPopupFriendTime::ChoosePreset);
    layout->addLayout(presetColumn, 0, 0, 3, 1);
    layout->setColumnMinimumWidth(0, 80);
    layout->addWidget(new QLabel(QStringLiteral("开始日期"), this), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("结束日期"), this), 0, 2);
    m_calBegin = new QCalendarWidget(this);
    m_calEnd = new QCalendarWidget(this);
    for (QCalendarWidget* cal : {m_calBegin, m_calEnd}) {
        cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // The host speaks Chinese whatever the system locale.
        cal->setLocale(QLocale(QLocale::Chinese, QLocale::China));
        cal->setFirstDayOfWeek(Qt::Monday);
        cal->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
        // Future days cannot be picked; SetToday moves this limit.
        cal->setMaximumDate(QDate::currentDate());
        connect(cal, &QCalendarWidget::selectionChanged, this, &CFilterPopupFriendTime::UpdateText);
        // Picking a day by hand is the custom choice.
        connect(cal, &QCalendarWidget::clicked, this, [this]() { m_presets->button(kCustom)->setChecked(true); });
    }
    layout->addWidget(m_calBegin, 1, 1);
    layout->addWidget(m_calEnd, 1, 2);
    m_labelRange = new QLabel(this);
    m_labelRange->setObjectName(QStringLiteral("labelRange"));
    layout->addWidget(m_labelRange, 2, 1);
    m_btnConfirm = new QPushButton(QStringLiteral("确定"), this);
    m_btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    layout->addWidget(m_btnConfirm, 2, 2, Qt::AlignRight);
    connect(m_btnConfirm, &QPushButton::clicked, this, &CFilterPopupFriendTime::OnConfirmClicked);
    UpdateText();
}

QStringList CFilterPopupFriendTime::PresetTexts()
{
    return {QStringLiteral("今天"), QStringLiteral("昨天"), QStringLiteral("近7天"),
            QStringLiteral("近30天"), QStringLiteral("本月"), QStringLiteral("自定义")};
}

// Both ends are included: the last 7 days begin six days before today, so today is one of the
// seven. Yesterday sets both ends to the day before, and any value without a case gives today
// alone.
void CFilterPopupFriendTime::PresetRange(int preset, const QDate& today, QDate* begin, QDate* end)
{
    *end = today;
    switch (preset) {
    case kToday: *begin = today; break;
    case kYesterday: *begin = *end = today.addDays(-1); break;
    case kLast7Days: *begin = today.addDays(-6); break;
    case kLast30Days: *begin = today.addDays(-29); break;
    case kThisMonth: *begin = QDate(today.year(), today.month(), 1); break;
    default: *begin = today; break;
    }
}

int CFilterPopupFriendTime::PresetOf(const QDate& begin, const QDate& end, const QDate& today)
{
    // The quick choices are tried in order and the first match wins. On the first day of a month,
    // today and this month both give that one day, so the range is shown as today.
    for (int preset = kToday; preset < kCustom; ++preset) {
        QDate from;
        QDate to;
        PresetRange(preset, today, &from, &to);
        if (from == begin && to == end)
            return preset;
    }
    return kCustom;
}

void CFilterPopupFriendTime::SetToday(const QDate& today)
{
    m_today = today;
    for (QCalendarWidget* cal : {m_calBegin, m_calEnd})
        cal->setMaximumDate(Today());
}

QDate CFilterPopupFriendTime::Today() const
{
    // An unset day falls back to the system date, which is read again on each call.
    return m_today.isValid() ? m_today : QDate::currentDate();
}

void CFilterPopupFriendTime::ChoosePreset(int preset)
{
    // button() is null for an id outside the group, so no button is marked for such a value. The
    // value still goes on to PresetRange's one-day default.
    if (QAbstractButton* button = m_presets->button(preset))
        button->setChecked(true);
    if (preset == kCustom)
        return;
    QDate begin;
    QDate end;
    PresetRange(preset, Today(), &begin, &end);
    SetRange(begin, end);
    OnConfirmClicked();
}

void CFilterPopupFriendTime::SetRange(const QDate& begin, const QDate& end)
{
    m_calBegin->setSelectedDate(begin);
    m_calEnd->setSelectedDate(end);
    // The quick choice that stands for these days shows as chosen.
    m_presets->button(PresetOf(begin, end, Today()))->setChecked(true);
    UpdateText();
}

void CFilterPopupFriendTime::PopupBelow(QWidget* anchor)
{
    FitCalendars();
    adjustSize();
    // The popup sits 2 pixels below the anchor with its right edge on the anchor's right edge. For
    // example, an anchor at x 500 and 80 wide with a popup 400 wide gives x 180. It is never
    // placed left of x 0.
    QPoint pos = anchor->mapToGlobal(QPoint(0, anchor->height() + 2));
    pos.rx() = qMax(0, pos.x() + anchor->width() - width());
    move(pos);
    show();
}

void CFilterPopupFriendTime::FitCalendars()
{
    // The page's style sheet reaches the calendars only once they are polished; sized before
    // that, their cells are too small for the sheet's font and the days are elided.
    ensurePolished();
    for (QCalendarWidget* cal : {m_calBegin, m_calEnd}) {
        const QList<QWidget*> parts = cal->findChildren<QWidget*>();
        for (QWidget* part : parts)
            part->ensurePolished();
        cal->ensurePolished();
        const QTableView* days = cal->findChild<QTableView*>();
        const QFontMetrics fm(days ? days->font() : cal->font());
        // Seven columns wide enough for "30" and a heading and seven rows of a day each.
        const int cell = qMax(fm.horizontalAdvance(QStringLiteral("30")), fm.horizontalAdvance(QStringLiteral("六"))) + 18;
        const int row = fm.height() + 10;
        cal->setMinimumSize(qMax(cal->sizeHint().width(), 7 * cell), qMax(cal->sizeHint().height(), 7 * row + 36));
    }
}

qint64 CFilterPopupFriendTime::DayStart(const QDate& day)
{
    // Midnight of the day in local time, as seconds since the epoch.
    return QDateTime(day, QTime(0, 0)).toSecsSinceEpoch();
}

qint64 CFilterPopupFriendTime::DayEnd(const QDate& day)
{
    // The last whole second of the day, so a range that ends on a day includes all of it.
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
    // Days picked in reverse order are swapped, so the start is never after the end.
    if (end < begin)
        std::swap(begin, end);
    m_beginTime = DayStart(begin);
    m_endTime = DayEnd(end);
    emit sgnTimeConfirmed();
    // Closing comes after the emit, so receivers read the times while the popup still exists;
    // WA_DeleteOnClose deletes it afterwards.
    close();
}
