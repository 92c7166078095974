#pragma once

#include <QJsonObject>
#include <QWidget>

class CWebView;
class QLabel;

// The friend-statistics tab: a web report of the statistics server that draws the counts
// the plugin hands it through the injected _g_getFriendsMap().
class CFansPage : public QWidget
{
    Q_OBJECT

public:
    explicit CFansPage(QWidget* parent = nullptr);

    // {"total": n, "data": {"sex": {...}, "province": {...}, "city": {...}}} of the host's friends.
    static QJsonObject FriendsMap();
    // The script source that hands the map to the page.
    static QString FriendsMapScript(const QJsonObject& map);

    CWebView* WebView() const { return m_webView; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void CreateView();
    void Reload();

    CWebView* m_webView = nullptr;
    QLabel* m_unavailable = nullptr;
};
