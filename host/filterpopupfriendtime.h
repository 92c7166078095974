#pragma once

#include <QDate>
#include <QFrame>

class QButtonGroup;
class QCalendarWidget;
class QLabel;
class QPushButton;

// The host's date-range picker: a pop-up with quick choices (today, yesterday, the last 7 or
// 30 days, this month, custom) beside two calendars. The chosen range is read as
// seconds since the epoch, BeginTime at the start of the first day and EndTime at the end of
// the last; both are 0 until the user confirmed a range.
class CFilterPopupFriendTime : public QFrame
{
    Q_OBJECT

public:
    explicit CFilterPopupFriendTime(QWidget* parent = nullptr);

    // The quick choices beside the calendars, in their order; kCustom leaves the days to them.
    enum Preset { kToday, kYesterday, kLast7Days, kLast30Days, kThisMonth, kCustom };
    static QStringList PresetTexts();
    // The days a quick choice stands for, counted back from today.
    static void PresetRange(int preset, const QDate& today, QDate* begin, QDate* end);
    // The quick choice that stands for these days on that day, or kCustom.
    static int PresetOf(const QDate& begin, const QDate& end, const QDate& today);
    // Tests and scripts fix "today"; by default it is the current date.
    void SetToday(const QDate& today);
    // A quick choice sets both calendars and confirms at once.
    void ChoosePreset(int preset);

    void SetRange(const QDate& begin, const QDate& end);
    qint64 BeginTime() const { return m_beginTime; }
    qint64 EndTime() const { return m_endTime; }
    // Shows the pop-up below the widget.
    void PopupBelow(QWidget* anchor);

    static qint64 DayStart(const QDate& day);
    static qint64 DayEnd(const QDate& day);

signals:
    void sgnTimeConfirmed();

public slots:
    void OnConfirmClicked();

    // Gives each calendar room for its month in the font it is shown with.
    void FitCalendars();

private:
    void UpdateText();

    QDate Today() const;

    QButtonGroup* m_presets = nullptr;
    QDate m_today;
    QCalendarWidget* m_calBegin = nullptr;
    QCalendarWidget* m_calEnd = nullptr;
    QLabel* m_labelRange = nullptr;
    QPushButton* m_btnConfirm = nullptr;
    qint64 m_beginTime = 0;
    qint64 m_endTime = 0;
};
