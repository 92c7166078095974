#pragma once

#include <QDate>
#include <QMenu>
#include <QPair>

// The choice of days that the rank counts: all time, this week, this month, the last 7 or 30
// days, or days picked in a small dialog.
class CInviteDateRangeMenu : public QMenu
{
    Q_OBJECT

public:
    enum Kind : int { kAll, kToday, kThisWeek, kThisMonth, kLast7Days, kLast30Days, kCustom };

    explicit CInviteDateRangeMenu(QWidget* parent = nullptr);

    // The days of a kind as seen on the given day (invalid dates for all time and custom).
    static QPair<QDate, QDate> Range(int kind, const QDate& today);
    // The text the date button shows for a range; empty for all time.
    static QString Text(const QDate& start, const QDate& end);
    // Runs the dialog of two days; false when it was cancelled.
    static bool PickDays(QWidget* parent, QDate* start, QDate* end);

signals:
    // Invalid dates: all time.
    void sgnRangeChosen(QDate start, QDate end);

private:
    void Choose(int kind);
};
