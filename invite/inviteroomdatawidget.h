#pragma once

#include <QWidget>

class CInviteNoDataWidget;
class CInviteRoomWidget;
class CInviteTableDataWidget;
class QPushButton;
class QStackedWidget;

// The invitation tab with groups: the group list on the left, the rank table (or the note
// that there is no data yet) on the right, and the buttons to the settings.
class CInviteRoomDataWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CInviteRoomDataWidget(QWidget* parent = nullptr);

    CInviteRoomWidget* RoomWidget() const { return m_roomWidget; }
    CInviteTableDataWidget* TableWidget() const { return m_tableWidget; }
    QStackedWidget* Stack() const { return m_stack; }
    bool IsShowingNoData() const;

signals:
    void sgnEncourageSetClicked();
    void sgnRoomDetailClicked(QString strRoomWxid);

public slots:
    void OnBtnSelectRoom();
    void OnBtnCfg();
    void OnEncourageSetClicked();
    void OnCurInviteRoomChanged(QString strRoomWxid);
    void OnInviteResultCountChanged(int iCount);
    void OnRoomEncourageSetClicked();
    void OnKboInviteDataCleared(QString strRoomWxid);
    void OnKboInviteRoomListCleared();

private:
    QPushButton* m_btnEncourageSet = nullptr;
    QPushButton* m_btnCfg = nullptr;
    QPushButton* m_btnSelectRoom = nullptr;
    CInviteRoomWidget* m_roomWidget = nullptr;
    QStackedWidget* m_stack = nullptr;
    CInviteNoDataWidget* m_noData = nullptr;
    CInviteTableDataWidget* m_tableWidget = nullptr;
};
