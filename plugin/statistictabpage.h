/*
 * Declares the tab container that owns the four statistics pages and remembers the tab index each
 * page got when it was added.
 */
#pragma once

#include <QWidget>

class CChatStatisticPage;
class CFansPage;
class CRoomActivePage;
class CRoomInvitePage;
class CVTabWidget;
class QHBoxLayout;

// The four statistics pages in a vertical tab widget.
class CStatisticTabPage : public QWidget
{
    Q_OBJECT

public:
    explicit CStatisticTabPage(QWidget* parent = nullptr);

    void SetStyleSheet(const QString& styleSheet);
    void StartWork();
    void StopWork();
    void ShowRoomCfgPage(const QString& roomWxid);

    // Let callers outside the tab page reach the pages and their tab indexes.
    CVTabWidget* TabWidget() const { return m_tabWidget; }
    CChatStatisticPage* ChatPage() const { return m_chatPage; }
    CFansPage* FansPage() const { return m_fansPage; }
    CRoomActivePage* ActivePage() const { return m_activePage; }
    CRoomInvitePage* InvitePage() const { return m_invitePage; }
    int FansTabIndex() const { return m_fansTabIndex; }
    int ActiveTabIndex() const { return m_activeTabIndex; }
    int InviteTabIndex() const { return m_inviteTabIndex; }

public slots:
    void OnTabClicked(int iTabIndex);

protected:
    // Overridden only to paint style-sheet backgrounds.
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_layout = nullptr;
    CVTabWidget* m_tabWidget = nullptr;
    CChatStatisticPage* m_chatPage = nullptr;
    CFansPage* m_fansPage = nullptr;
    CRoomActivePage* m_activePage = nullptr;
    CRoomInvitePage* m_invitePage = nullptr;
    // Set from AddTab in the constructor; -1 until then.
    int m_chatTabIndex = -1;
    int m_fansTabIndex = -1;
    int m_activeTabIndex = -1;
    int m_inviteTabIndex = -1;
    // The tab on screen: a click on it again asks the page for fresh figures.
    int m_currentTab = -1;
};
