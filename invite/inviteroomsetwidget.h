/*
 * Declares a settings page built around a table model that is shown through a sort-filter proxy in
 * a list view drawn by a custom item delegate. Around the list sit two default switches, each
 * paired with a button, a search field, a back button and an empty-state label. The accessors give
 * out the model, proxy, list and switches so other code can drive them directly. The slots react
 * to switch clicks and checks, group initialisation and count changes, search edits, hover rows,
 * per-row add, modify and delete requests, and a failed configuration write.
 */
#pragma once

#include <QModelIndex>
#include <QWidget>

class CInviteRoomSetItemDelegate;
class CInviteRoomSetTableModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSortFilterProxyModel;

// The invitation settings page: the default command and encouragement switches, and the
// invitation groups with their own settings.
class CInviteRoomSetWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CInviteRoomSetWidget(QWidget* parent = nullptr);

    // Setter and getter for the search field's text; SetSearchText lets callers prefill the filter
    // from outside the page.
    void SetSearchText(const QString& text);
    QString SearchText() const;
    CInviteRoomSetTableModel* Model() const { return m_model; }
    QSortFilterProxyModel* Proxy() const { return m_proxy; }
    QListView* ListView() const { return m_list; }
    QCheckBox* CommandSwitch() const { return m_cboxCommand; }
    QCheckBox* EncourageSwitch() const { return m_cboxEncourage; }
    // Shows the default switches as the configuration has them.
    void UpdateDefaultSwitches();

signals:
    void sgnBackToHomeClicked();

public slots:
    void OnDefaultCommandClicked();
    void OnDefaultEncourageClicked();
    void OnDefaultCommandChecked(bool bChecked);
    void OnDefaultEncourageChecked(bool bChecked);
    void OnInviteRoomInited();
    void OnInviteRoomChanged(int iCount);
    void OnSearchTextEdited(QString strText);
    void OnHoverRowIndexChanged(int iRow);
    void OnCfgAddingClicked(QModelIndex index);
    void OnCfgModifyingClicked(QModelIndex index);
    void OnCfgDeletingClicked(QModelIndex index);
    void OnSetPluginCfgFailed();

protected:
    // Overridden so the page can watch events of objects it does not subclass.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenRoomDialog(const QModelIndex& index);
    void UpdateEmpty();

    QPushButton* m_btnBack = nullptr;
    QCheckBox* m_cboxCommand = nullptr;
    QCheckBox* m_cboxEncourage = nullptr;
    QPushButton* m_btnCommand = nullptr;
    QPushButton* m_btnEncourage = nullptr;
    QLineEdit* m_editSearch = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_labelEmpty = nullptr;
    CInviteRoomSetTableModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    CInviteRoomSetItemDelegate* m_delegate = nullptr;
    // Starts at -1, which is outside every valid row index of the list.
    int m_hoverRow = -1;
};
