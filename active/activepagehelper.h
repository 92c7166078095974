#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class CTabDateButton;
class QPushButton;
class QTableView;
class QWidget;

// What the activity pages share: image paths and fixed texts, the date-range rule, the
// refresh button's states, the save dialog and the export notices.
class CActivePageHelper
{
public:
    static QString Img(const char* name);
    static QString QueryingImage() { return Img("label_querying_tip.png"); }
    static QString QueryingText() { return QStringLiteral("正在查询数据......"); }

    // A range whose end lies kMaxRangeDays or more days after its beginning is refused.
    static bool IsRangeTooLong(const QDate& begin, const QDate& end);
    static QString RangeTooLongTip();
    // "yyyy.MM.dd-yyyy.MM.dd" as the date buttons show a range.
    static QString RangeText(const QDate& begin, const QDate& end);
    // The picker's seconds since the epoch as local days; false unless both are above 0.
    static bool DaysFromTimes(qint64 beginSecs, qint64 endSecs, QDate* begin, QDate* end);
    // A range chosen in the picker as days, or false: not chosen, or too long (with the tip).
    // A range taken switches the activity manager out of all-time mode.
    static bool TakeRange(qint64 beginSecs, qint64 endSecs, QWidget* tipWidget, QDate* begin, QDate* end);
    // The date button as the activity manager's mode and range say.
    static void ShowRange(CTabDateButton* button);
    // Opens the range picker below the button, on the manager's range; apply gets the choice.
    static void PickRange(QWidget* parent, CTabDateButton* button, std::function<void(qint64, qint64)> apply);

    // Fixed widths that fit each header (with room for the sort mark) and the widest of the
    // first rows; the stretch column takes the rest. minWidths gives a floor per column.
    // With compactMinWidths (the floors then) a table too narrow for its names takes the
    // header's narrow look and narrower columns.
    static void FitColumns(QTableView* view, int stretchColumn, const QHash<int, int>& minWidths = {},
                           const QHash<int, int>& compactMinWidths = {});

    static void SetRefreshing(QPushButton* button);
    static void SetRefreshed(QPushButton* button, const QString& timeText);
    static void SetRefreshIdle(QPushButton* button);

    // "<prefix>yyyyMMdd_HHmmss.csv" in the export directory (or the home directory).
    static QString ProposedPath(const QString& prefix);
    // The save dialog with the exports' caption and filter; empty when cancelled.
    static QString AskSavePath(QWidget* parent, const QString& prefix);
    static QString FileLink(const QString& path);
    static void ShowTip(const QString& text, QWidget* widget);
    // Sends the export directory request to the plugin that keeps it.
    static void RequestExportPath();
};
