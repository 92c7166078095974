#pragma once

#include <tdialog.h>

#include <QStringList>

class CUserListWidget;
class QCheckBox;
class QFrame;
class QPushButton;

// Adds groups to a feature's monitored list, within the server's limit per feature.
// Feature types: 1 join, 2 message, 3 invitation, 4 activity rooms.
class CSelectRoomDlg : public CTDialog
{
    Q_OBJECT

public:
    explicit CSelectRoomDlg(int type, QWidget* parent = nullptr);

    int Type() const { return m_type; }
    void SetType(int type);
    void SelectRoom(const QString& roomWxid);
    QStringList SelectedRooms() const;

public slots:
    void OnStartClicked();
    void OnIsSyncToAllStatisticClicked(bool bchecked);
    void OnIsJoinNewRoomClicked(bool bchecked);
    void OnSetPluginCfgFailed();

private:
    // The tip text when the selection and the current list together exceed the limit, else empty.
    static QString OverLimitText(const QStringList& selection, const QStringList& current, int limit);
    void ShowFlags();

    int m_type = 0;
    CUserListWidget* m_listRoom = nullptr;
    QFrame* m_frameFoot = nullptr;
    QCheckBox* m_cboxSyncToAllStatistic = nullptr;
    QCheckBox* m_cboxIsJoinNewRoom = nullptr;
    QPushButton* m_btnStart = nullptr;
};
