#pragma once

#include <QDate>
#include <QFrame>

class QCalendarWidget;
class QLabel;
class QPushButton;

// The host's date-range picker: a pop-up with two calendars. The chosen range is read as
// seconds since the epoch, BeginTime at the start of the first day and EndTime at the end of
// the last; both are 0 until the user confirmed a range.
class CFilterPopupFriendTime : public QFrame
{
    Q_OBJECT

public:
    explicit CFilterPopupFriendTime(QWidget* parent = nullptr);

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

private:
    void UpdateText();

    QCalendarWidget* m_calBegin = nullptr;
    QCalendarWidget* m_calEnd = nullptr;
    QLabel* m_labelRange = nullptr;
    QPushButton* m_btnConfirm = nullptr;
    qint64 m_beginTime = 0;
    qint64 m_endTime = 0;
};
