#pragma once

#include <QModelIndex>
#include <QWidget>

class CRoomListView;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;

// The invitation groups beside the rank table: the summary of all groups, the count, a
// search that can be folded away, and the list; choosing one makes it the current group.
class CInviteRoomWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CInviteRoomWidget(QWidget* parent = nullptr);

    CRoomListView* ListView() const { return m_list; }
    QSortFilterProxyModel* Proxy() const { return m_proxy; }
    // The group whose context menu was opened last (deletion acts on it).
    void SetMenuRoom(const QString& roomWxid) { m_menuRoom = roomWxid; }

public slots:
    void OnAllRoomClicked();
    void OnQueryClicked();
    void OnSearchTextEdited(QString strText);
    void OnCurRoomWxidChanged(QString strRoomWxid);
    void OnRoomCountChanged(int iCount);
    void OnDelRoomTriggered();
    void OnRoomEntered(QModelIndex index);
    void OnKboInviteRoomDeleted(QString strRoomWxid);
    void OnToggleSearchClicked();

private:
    void ShowMenu(const QModelIndex& index, const QPoint& globalPos);
    void UpdateCount();

    QPushButton* m_btnAll = nullptr;
    QLabel* m_labelCount = nullptr;
    QPushButton* m_btnToggleSearch = nullptr;
    QFrame* m_frameSearch = nullptr;
    QLineEdit* m_editSearch = nullptr;
    CRoomListView* m_list = nullptr;
    QLabel* m_labelEmpty = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QString m_menuRoom;
};
