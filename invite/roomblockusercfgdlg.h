/*
 * Declares the block-list dialog. The search slot fills the left model, and the blocked model's
 * row slots keep the count, the empty placeholder and the search check marks in step. The save
 * slot stores the list, and the accessors expose the models and labels.
 */
#pragma once

#include <QModelIndex>
#include <tdialog.h>

class CUserListModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStandardItemModel;

// The members whose invitations get no encouragement: search the members the host knows on
// the left, the blocked ones on the right.
class CRoomBlockUserCfgDlg : public CTDialog
{
    Q_OBJECT

public:
    // Values passed to OnSearchResultOperation; kAdd adds, any other value removes.
    enum Operation : int { kAdd = 0, kRemove = 1 };

    explicit CRoomBlockUserCfgDlg(QWidget* parent = nullptr);

    QStringList BlockedUsers() const;
    QStandardItemModel* SearchModel() const { return m_searchModel; }
    CUserListModel* BlockedModel() const { return m_blocked; }
    QLabel* CountLabel() const { return m_labelCount; }
    QLabel* EmptyLabel() const { return m_labelEmpty; }

public slots:
    void SearchUser(QString strText);
    void OnSearchResultOperation(int iOperation, QModelIndex index);
    void OnRowsChanged();
    void OnRowsAboutToRemoved(const QModelIndex& parent, int first, int last);
    void OnRowsRemoved(const QModelIndex& parent, int first, int last);
    void OnSaveClicked();
    void OnRemoveClicked();
    void OnSetPluginCfgFailed();

private:
    void MarkBlocked(const QString& wxid, bool blocked);

    QLineEdit* m_editSearch = nullptr;
    QListView* m_searchList = nullptr;
    QStandardItemModel* m_searchModel = nullptr;
    QLabel* m_labelCount = nullptr;
    QListView* m_blockedList = nullptr;
    QLabel* m_labelEmpty = nullptr;
    CUserListModel* m_blocked = nullptr;
    QPushButton* m_btnRemove = nullptr;
    QPushButton* m_btnSave = nullptr;
    // True while the dialog itself changes search check states, so the itemChanged handler ignores
    // those changes.
    bool m_marking = false;
};
