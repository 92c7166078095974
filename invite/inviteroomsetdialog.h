/*
 * Declares the dialog that edits one group's own command and encouragement for the group id it is
 * built with; accessors expose its two editors and the tabs.
 */
#pragma once

#include <tdialog.h>

class CInviteWidgetCommand;
class CInviteWidgetEncourage;
class QPushButton;
class QTabWidget;

// The own command and encouragement of one invitation group.
class CInviteRoomSetDialog : public CTDialog
{
    Q_OBJECT

public:
    explicit CInviteRoomSetDialog(const QString& roomWxid, QWidget* parent = nullptr);

    CInviteWidgetCommand* CommandEditor() const { return m_command; }
    CInviteWidgetEncourage* EncourageEditor() const { return m_encourage; }
    QTabWidget* Tabs() const { return m_tabs; }

public slots:
    void OnSaveClicked();
    void OnSetPluginCfgFailed();

private:
    // The group whose record Save finds or creates.
    QString m_roomWxid;
    QTabWidget* m_tabs = nullptr;
    CInviteWidgetCommand* m_command = nullptr;
    CInviteWidgetEncourage* m_encourage = nullptr;
    QPushButton* m_btnSave = nullptr;
};
