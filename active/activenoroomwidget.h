#pragma once

#include <QWidget>

class QPushButton;

// Shown while no group is monitored: says what the page is for and offers the group picker.
class CActiveNoRoomWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CActiveNoRoomWidget(QWidget* parent = nullptr);

    QPushButton* CfgButton() const { return m_btnCfgRoom; }

signals:
    void sgnCfgRoomClicked();

private:
    QPushButton* m_btnCfgRoom = nullptr;
};
