#pragma once

#include <tdialog.h>

class CInviteWidgetEncourage;
class QPushButton;

// Edits the default encouragement text and delay.
class CFormEncourage : public CTDialog
{
    Q_OBJECT

public:
    explicit CFormEncourage(QWidget* parent = nullptr);

    // Runs the dialog modally over parent; returns QDialog's result.
    static int Open(QWidget* parent);

    CInviteWidgetEncourage* Editor() const { return m_editor; }

public slots:
    void OnSaveClicked();
    void OnSetPluginCfgFailed();

private:
    CInviteWidgetEncourage* m_editor = nullptr;
    QPushButton* m_btnSave = nullptr;
};
