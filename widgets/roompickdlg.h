#pragma once

#include <tdialog.h>

#include <QStringList>

class CUserListWidget;
class QFrame;
class QHBoxLayout;
class QPushButton;

// A dialog that picks groups for a feature's monitored list: the list of groups above a foot
// bar that ends with the start button. Feature types: 1 join, 2 message, 3 invitation,
// 4 activity rooms.
class CRoomPickDlg : public CTDialog
{
    Q_OBJECT

public:
    int Type() const { return m_type; }
    void SelectRoom(const QString& roomWxid);
    QStringList SelectedRooms() const;

public slots:
    virtual void OnStartClicked() = 0;

protected:
    CRoomPickDlg(const QString& title, const QSize& size, const QString& startText, QWidget* parent);

    // Puts a widget into the foot bar, before the space that pushes the start button right.
    void AddToFoot(QWidget* widget);
    QFrame* Foot() const { return m_frameFoot; }
    CUserListWidget* RoomList() const { return m_listRoom; }
    QPushButton* StartButton() const { return m_btnStart; }
    void SetTypeValue(int type) { m_type = type; }
    // After the selection changed in code (the list reports clicks itself).
    virtual void OnSelectionSet() {}

private:
    int m_type = 0;
    CUserListWidget* m_listRoom = nullptr;
    QFrame* m_frameFoot = nullptr;
    QHBoxLayout* m_footLayout = nullptr;
    QPushButton* m_btnStart = nullptr;
};
