#pragma once

#include <QWidget>

class QPushButton;

// The invitation tab before any group is monitored: what to do, and the button that does it.
class CInviteNoRoomWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CInviteNoRoomWidget(QWidget* parent = nullptr);

public slots:
    void OnBtnSelectRoom();

private:
    QPushButton* m_btnSelectRoom = nullptr;
};
