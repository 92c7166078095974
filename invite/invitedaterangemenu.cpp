/*
 * A menu of date ranges for the rank: fixed kinds computed from today, plus a custom entry that
 * opens a two-date dialog. Each menu action calls Choose with its kind, which either computes the
 * range or runs the dialog, then emits sgnRangeChosen. Range, Text and PickDays are static so
 * other code can compute ranges and button text without the menu.
 */
#include "invitedaterangemenu.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <tdialog.h>

CInviteDateRangeMenu::CInviteDateRangeMenu(QWidget* parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("menuInviteDateRange"));
    // Order here is the order of the menu's actions.
    const QList<QPair<int, QString>> entries = {
        {kAll, QStringLiteral("全部时间")},      {kToday, QStringLiteral("今天")},
        {kThisWeek, QStringLiteral("本周")},     {kThisMonth, QStringLiteral("本月")},
        {kLast7Days, QStringLiteral("最近7天")}, {kLast30Days, QStringLiteral("最近30天")},
        {kCustom, QStringLiteral("自定义日期...")}};
    for (const auto& entry : entries) {
        const int kind = entry.first;
        // The custom entry is set apart from the fixed ranges by a separator.
        if (kind == kCustom)
            addSeparator();
        // The kind is captured by value, so each action keeps its own kind.
        addAction(entry.second, this, [this, kind]() { Choose(kind); });
    }
}

QPair<QDate, QDate> CInviteDateRangeMenu::Range(int kind, const QDate& today)
{
    switch (kind) {
    case kToday:
        return {today, today};
    case kThisWeek:
        // dayOfWeek is 1 for Monday, so on a Wednesday (3) this goes back 2 days to Monday.
        return {today.addDays(1 - today.dayOfWeek()), today};
    case kThisMonth:
        // From the first of the current month up to today.
        return {QDate(today.year(), today.month(), 1), today};
    case kLast7Days:
        // Minus 6, not 7: today counts, so the range holds seven days.
        return {today.addDays(-6), today};
    case kLast30Days:
        return {today.addDays(-29), today};
    default:
        // All time and custom have no computed days and give two invalid dates.
        return {QDate(), QDate()};
    }
}

QString CInviteDateRangeMenu::Text(const QDate& start, const QDate& end)
{
    // Invalid dates mean all time, which the button shows as empty text.
    if (!start.isValid() || !end.isValid())
        return QString();
    const QString format = QStringLiteral("yyyy.MM.dd");
    // A one-day range shows a single date instead of a range of two equal ones.
    if (start == end)
        return start.toString(format);
    // Within one year the second day leaves the year out, so the range fits the field.
    const QString endFormat = start.year() == end.year() ? QStringLiteral("MM.dd") : format;
    // A range within one year reads "yyyy.MM.dd-MM.dd"; across years both dates keep their year.
    return QStringLiteral("%1-%2").arg(start.toString(format), end.toString(endFormat));
}

bool CInviteDateRangeMenu::PickDays(QWidget* parent, QDate* start, QDate* end)
{
    CTDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("CInviteDateRangeDialog"));
    dlg.SetTitle(QStringLiteral("选择统计日期"));
    auto* layout = new QVBoxLayout(dlg.BodyWidget());
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    auto* row = new QHBoxLayout;
    const QDate today = QDate::currentDate();
    // Without a previous range the dialog starts on the last seven days.
    auto* from = new QDateEdit(start->isValid() ? *start : today.addDays(-6), dlg.BodyWidget());
    auto* to = new QDateEdit(end->isValid() ? *end : today, dlg.BodyWidget());
    for (QDateEdit* edit : {from, to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
        // Neither date can be set later than today.
        edit->setMaximumDate(today);
    }
    from->setObjectName(QStringLiteral("dateEditStart"));
    to->setObjectName(QStringLiteral("dateEditEnd"));
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("至"), dlg.BodyWidget()));
    row->addWidget(to);
    layout->addLayout(row);
    auto* ok = new QPushButton(QStringLiteral("确定"), dlg.BodyWidget());
    ok->setObjectName(QStringLiteral("btnSave"));
    layout->addWidget(ok, 0, Qt::AlignRight);
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    // A cancelled dialog returns false with start and end unchanged; otherwise the two dates are
    // put in order, so picking them reversed still gives start before end.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *start = qMin(from->date(), to->date());
    *end = qMax(from->date(), to->date());
    return true;
}

void CInviteDateRangeMenu::Choose(int kind)
{
    // Custom emits only if the dialog was confirmed; cancelling emits nothing.
    if (kind == kCustom) {
        QDate start, end;
        if (PickDays(parentWidget(), &start, &end))
            emit sgnRangeChosen(start, end);
        return;
    }
    // Fixed kinds are computed against today's date at the moment of choosing.
    const QPair<QDate, QDate> range = Range(kind, QDate::currentDate());
    emit sgnRangeChosen(range.first, range.second);
}
