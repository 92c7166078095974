#pragma once

#include <QWidget>

class QStackedWidget;

// The invitation-statistics tab.
class CRoomInvitePage : public QWidget
{
    Q_OBJECT

public:
    explicit CRoomInvitePage(QWidget* parent = nullptr);

    void StartWork();
    void StopWork();
    // Shows the invitation settings of one group.
    void ShowRoomSetting(const QString& roomWxid);
    // The group list when there are invitation groups, the empty-state page otherwise.
    void ShowRoomListOrEmpty(bool hasRooms);
    bool IsShowingEmptyState() const;

private:
    QStackedWidget* m_stack = nullptr;
    QWidget* m_listPage = nullptr;
    QWidget* m_emptyPage = nullptr;
};
