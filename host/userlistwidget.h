#pragma once

#include <QSet>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QSortFilterProxyModel;
class QStandardItem;
class QStandardItemModel;
class QToolButton;

// The host's picker of groups (and, in other uses, friends): a search field, an expandable
// section per kind with check boxes, and the count of what is selected. Groups and names come
// from the chat service and follow its changes.
class CUserListWidget : public QWidget
{
    Q_OBJECT

public:
    // Kinds of entries.
    enum Kind : int {
        kFriend = 1,
        kRoom = 2,
    };
    // Flags of SelectUser.
    enum SelectFlag : int {
        kSelectAndShow = 32, // check the entry and scroll it into view
    };

    explicit CUserListWidget(QWidget* parent = nullptr);

    // Which kinds the picker offers (kRoom groups, kFriend friends, kRoom|kFriend both) and the
    // width of its list.
    void Init(int kinds, int listWidth);
    // Entries in sections with a title each, rather than one flat list.
    void SetShowTableList();
    void SetExpandEnable(bool enable);
    void ExpandRoomView(bool expand);
    void ExpandUserView(bool expand);
    bool IsRoomViewExpanded() const;

    // Groups already chosen elsewhere: marked "已添加" and, when selected is true, checked.
    void SetFilteredRooms(const QStringList& rooms, bool selected);
    // Only these groups are offered (empty list: none).
    void SetShowRooms(const QStringList& rooms);
    // Shows only entries whose name or id contains the text (case-insensitive); empty shows all.
    void SearchUser(const QString& text);
    QString SearchText() const;
    void SelectUser(const QString& id, int flags);
    void UnselectUser(const QString& id);
    // Selected entries of one kind, in list order.
    QStringList GetSelectedUser(int kind) const;
    // Ids offered now (after SetShowRooms, before the search filter), in list order.
    QStringList ShownUsers(int kind) const;
    // Ids that pass the search filter, in list order.
    QStringList VisibleUsers(int kind) const;
    void Update();

signals:
    void sgnSelectionChanged(int iSelectedCount);

private:
    void Reload();
    void UpdateCount();
    QStandardItem* Find(const QString& id) const;

    int m_kinds = kRoom;
    bool m_expandEnabled = false;
    bool m_onlyShown = false;
    bool m_loading = false;
    QStringList m_showRooms;
    QSet<QString> m_markedRooms;
    QSet<QString> m_selected;

    QLineEdit* m_search = nullptr;
    QToolButton* m_roomHeader = nullptr;
    QListView* m_roomView = nullptr;
    QToolButton* m_userHeader = nullptr;
    QListView* m_userView = nullptr;
    QLabel* m_count = nullptr;
    QStandardItemModel* m_roomModel = nullptr;
    QSortFilterProxyModel* m_roomProxy = nullptr;
    QStandardItemModel* m_userModel = nullptr;
    QSortFilterProxyModel* m_userProxy = nullptr;
};
