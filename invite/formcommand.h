#pragma once

#include <tdialog.h>

class CInviteWidgetCommand;
class QPushButton;

// Edits the default command and the figures its reply shows.
class CFormCommand : public CTDialog
{
    Q_OBJECT

public:
    explicit CFormCommand(QWidget* parent = nullptr);

    // Runs the dialog modally over parent; returns QDialog's result.
    static int Open(QWidget* parent);

    CInviteWidgetCommand* Editor() const { return m_editor; }

public slots:
    void OnSaveClicked();
    void OnSetPluginCfgFailed();

private:
    CInviteWidgetCommand* m_editor = nullptr;
    QPushButton* m_btnSave = nullptr;
};
