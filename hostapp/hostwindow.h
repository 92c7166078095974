#pragma once

#include "pluginhost.h"

#include <QMainWindow>
#include <QTimer>

class CChatView;
class QLabel;

// The host's window: the plugin's main page beside the simulated chat.
class CHostWindow : public QMainWindow
{
    Q_OBJECT

public:
    CHostWindow(CPluginHost::Plugin plugin, QWidget* parent = nullptr);
    ~CHostWindow() override;

    // Starts the plugin's work and the group-list exchange.
    void Start(const QString& styleName);
    // Stops the plugin's work once; later calls do nothing.
    void Stop();
    // Asks the plugin which of the world's groups it has configured.
    void AskConfiguredRooms();
    bool SelectTab(int index);
    // Shows one page of the plugin's group-statistics tab by its name: "summary", "daily" or
    // "members" (optionally "members=<group id>"; else the first monitored group of the world).
    // False for an unknown name or when the page has nothing to show it with.
    bool ShowActivityPage(const QString& page);
    // Clicks the refresh button of the group-statistics page in view; false when none shows.
    bool RefreshActivityPage();
    CChatView* ChatView() const { return m_chat; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnPluginAnswer(const QJsonObject& answer);

    CPluginHost::Plugin m_plugin;
    CChatView* m_chat = nullptr;
    QLabel* m_header = nullptr;
    QTimer m_askTimer;
    bool m_started = false;
};
