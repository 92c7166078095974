#pragma once

#include <QWidget>

class CInviteNoRoomWidget;
class CInviteRoomDataWidget;
class CInviteRoomSetWidget;
class QFrame;
class QStackedWidget;

// The invitation-statistics tab: a tip bar over the page without groups, the rank page and
// the settings page.
class CRoomInvitePage : public QWidget
{
    Q_OBJECT

public:
    explicit CRoomInvitePage(QWidget* parent = nullptr);

    void StartWork();
    void StopWork();
    // Shows the rank of one group.
    void ShowRoomSetting(const QString& roomWxid);
    // The rank page when there are invitation groups, the page without groups otherwise.
    void ShowRoomListOrEmpty(bool hasRooms);
    bool IsShowingEmptyState() const;

    QStackedWidget* Stack() const { return m_stack; }
    CInviteNoRoomWidget* NoRoomPage() const { return m_noRoom; }
    CInviteRoomDataWidget* DataPage() const { return m_data; }
    CInviteRoomSetWidget* SetPage() const { return m_set; }

public slots:
    void OnInviteRoomChanged(int iInviteRoomCount);
    void OnEncourageSetClicked();
    void OnRoomDetailClicked(QString strRoomWxid);
    void OnBackToHomeClicked();
    void OnCloseTip();

private:
    QFrame* m_tipBar = nullptr;
    QStackedWidget* m_stack = nullptr;
    CInviteNoRoomWidget* m_noRoom = nullptr;
    CInviteRoomDataWidget* m_data = nullptr;
    CInviteRoomSetWidget* m_set = nullptr;
};
