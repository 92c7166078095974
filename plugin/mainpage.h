#pragma once

#include <QWidget>

class CStatisticTabPage;
class QVBoxLayout;

// The widget the host embeds: a thin frame around the statistics tab page.
class CMainPage : public QWidget
{
    Q_OBJECT

public:
    explicit CMainPage(QWidget* parent = nullptr);

    void SetStyleSheet(const QString& styleSheet);
    void StartWork();
    void StopWork();
    bool IsRoomCfged(const QString& roomWxid) const;
    bool IsUserCfged(const QString& userWxid) const;
    void ShowRoomCfgPage(const QString& roomWxid);
    void ShowUserCfgPage(const QString& userWxid);

    CStatisticTabPage* TabPage() const { return m_tabPage; }

private:
    QVBoxLayout* m_layout = nullptr;
    CStatisticTabPage* m_tabPage = nullptr;
};
