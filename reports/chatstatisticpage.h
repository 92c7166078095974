#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QWidget>

class CWebView;
class QLabel;

// The conversation-statistics tab: the statistics server's report of the account, opened
// through the server's signed entry, which logs in and redirects to the report.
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

public slots:
    void OnUrlChanged(QUrl url);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void CreateView();
    void LoadEntry();
    void Reload();
    void ShowMessage(const QString& text);
    // Puts the current names into the page before its next load.
    void UpdateMembersScript();

    QString m_reportUrl;
    CWebView* m_webView = nullptr;
    QLabel* m_message = nullptr;
    QUrl m_lastEntry;
    QDateTime m_enteredAt;
    int m_entryReloads = 0;
    bool m_gaveUp = false;
};
