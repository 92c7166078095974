#pragma once

#include <QSet>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTextBrowser;

// The simulated chat service as a person sees it: the groups (configured ones marked), the
// selected group's messages, and controls to post as a member, add and remove members and
// create groups.
class CChatView : public QWidget
{
    Q_OBJECT

public:
    explicit CChatView(QWidget* parent = nullptr);

    void SetConfiguredRooms(const QStringList& roomIds);
    QSet<QString> ConfiguredRooms() const { return m_configured; }
    QString CurrentRoom() const;
    void SelectRoom(const QString& roomId);

signals:
    // The user asked to see a group in the statistics plugin.
    void sgnShowRoomInPlugin(QString roomId);

private:
    void RebuildRooms();
    void ShowMessages();
    void RefreshSenders();
    void OnSend();
    void OnAddMember();
    void OnRemoveMember();
    void OnNewRoom();

    QListWidget* m_rooms = nullptr;
    QLabel* m_roomTitle = nullptr;
    QTextBrowser* m_messages = nullptr;
    QComboBox* m_sender = nullptr;
    QLineEdit* m_input = nullptr;
    QSet<QString> m_configured;
};
