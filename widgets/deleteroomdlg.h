#pragma once

#include <tdialog.h>

#include <QStringList>

class CUserListWidget;
class QFrame;
class QPushButton;

// Removes groups from a feature's monitored list. Feature types as for CSelectRoomDlg; only
// the activity rooms (4) are removed through the server.
class CDeleteRoomDlg : public CTDialog
{
    Q_OBJECT

public:
    explicit CDeleteRoomDlg(int type, QWidget* parent = nullptr);

    int Type() const { return m_type; }
    void SetType(int type);
    void SelectRoom(const QString& roomWxid);
    QStringList SelectedRooms() const;

public slots:
    void OnStartClicked();

private:
    int m_type = 0;
    CUserListWidget* m_listRoom = nullptr;
    QFrame* m_frameFoot = nullptr;
    QPushButton* m_btnStart = nullptr;
};
