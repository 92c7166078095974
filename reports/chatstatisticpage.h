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

    // The names the client knows for the members of the account's groups, id -> name (the
    // member's name in a group, else his nickname), at most kMaxMemberNames of them. The report
    // reads them through the injected _g_getMemberNames() and shows them instead of ids.
    static QJsonObject MemberNames();
    static QString MemberNamesScript(const QJsonObject& names);
    static constexpr int kMaxMemberNames = 50000;

    QString ReportUrl() const { return m_reportUrl; }
    CWebView* WebView() const { return m_webView; }
    // Entry reloads made since the report was last reached (at most three in a row).
    int EntryReloads() const { return m_entryReloads; }
    // True once the entry led elsewhere too often and the page shows its message instead.
    bool GaveUp() const { return m_gaveUp; }

public slots:
    void OnUrlChanged(QUrl url);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void CreateView();
    void LoadEntry();
    // (Re)places the names script, so that a reload shows the names as they are now.
    void InjectMemberNames();
    void Reload();
    void ShowMessage(const QString& text);

    QString m_reportUrl;
    CWebView* m_webView = nullptr;
    QLabel* m_message = nullptr;
    QUrl m_lastEntry;
    QDateTime m_enteredAt;
    int m_entryReloads = 0;
    bool m_gaveUp = false;
};
