#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QWidget>

class CTabDateButton;
class CWebView;
class QFrame;
class QLabel;
class QTimer;

// The conversation-statistics tab: the statistics server's report of the account, opened
// through the server's signed entry, which logs in and redirects to the report. The days it
// covers come from the same range picker as the other pages, in a bar above the report.
class CChatStatisticPage : public QWidget
{
    Q_OBJECT

public:
    explicit CChatStatisticPage(QWidget* parent = nullptr);

    void StartWork();
    void StopWork();

    QString ReportUrl() const { return m_reportUrl; }
    CWebView* WebView() const { return m_webView; }
    // Entry reloads made since the report was last reached (at most three in a row).
    int EntryReloads() const { return m_entryReloads; }
    // True once the entry led elsewhere too often and the page shows its message instead.
    bool GaveUp() const { return m_gaveUp; }

    // The names the host knows for the members of the monitored groups, by id: the report
    // shows them instead of ids (its _g_getMembersMap(), as the friend report has its map).
    static QJsonObject MembersMap();
    static QString MembersMapScript(const QJsonObject& map);

    // The report's days: a quick choice of the picker (近30天 at first), counted from today
    // whenever the report loads, or the custom days chosen.
    QDate RangeBegin() const;
    QDate RangeEnd() const;
    CTabDateButton* DateButton() const { return m_dateButton; }
    // Takes a range from the picker's times; false (with the tip) when none was chosen or it is
    // longer than the report covers.
    bool ApplyRange(qint64 beginSecs, qint64 endSecs);
    // Takes these days and shows them in the report at once.
    void SetRange(const QDate& begin, const QDate& end);
    // Tests fix "today"; by default it is the current date.
    void SetToday(const QDate& today);
    // The injected _g_getReportRange(): the days the report opens on.
    static QString RangeScript(const QDate& begin, const QDate& end);
    // The call that makes a loaded report show other days.
    static QString ShowRangeCall(const QDate& begin, const QDate& end);
    // The call that gives a loaded report other member names and redraws it.
    static QString ShowNamesCall(const QJsonObject& map);

    // Every load (the first, other days, F5) first asks for the counts not sent yet
    // (sgnCountsWanted) and loads this long after, so that today is as fresh as the group
    // summary's. 0, the default, loads at once.
    void SetCountsWait(int ms);
    int CountsWait() const;
    // True while a load waits for the counts.
    bool IsWaitingForCounts() const;
    // Loads the report again, as F5 does (its tab chosen again).
    void Reload();

signals:
    void sgnCountsWanted();

public slots:
    void OnUrlChanged(QUrl url);
    void OnTabIconClicked();
    // The monitored groups arrived or changed: the report names their members.
    void OnMonitoredRoomsChanged();
    // The wait for the counts is over: the load asked for runs.
    void OnCountsSettled();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // What a load asks of the view; a bigger one covers a smaller one asked in the same wait.
    enum Load { kLoadNone, kLoadRange, kLoadReload, kLoadEntry };

    void LoadAfterCounts(Load load);
    void CreateView();
    void LoadEntry();
    void ReloadNow();
    void ShowRangeNow();
    void ShowMessage(const QString& text);
    // Puts the current names and days into the page before its next load.
    void UpdateScripts();
    void SetScript(const QString& name, const QString& source);
    void ShowRange();
    void PlaceChildren();
    QDate Today() const;
    void Range(QDate* begin, QDate* end) const;

    QString m_reportUrl;
    QFrame* m_bar = nullptr;
    CTabDateButton* m_dateButton = nullptr;
    int m_preset;
    QDate m_begin;
    QDate m_end;
    QDate m_today;
    CWebView* m_webView = nullptr;
    QLabel* m_message = nullptr;
    QUrl m_lastEntry;
    QDateTime m_enteredAt;
    int m_entryReloads = 0;
    bool m_gaveUp = false;
    QTimer* m_countsTimer = nullptr;
    Load m_pendingLoad = kLoadNone;
};
