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
