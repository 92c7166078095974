#pragma once

#include <QMap>
#include <QString>
#include <tdialog.h>

class CInviteRoomSet;
class CPluginCfgMgr;
class QPushButton;

// A dialog that edits one part of the default invitation setting: its editor above a save
// button. Saving writes the editor into the default setting and uploads the settings with the
// previous values; when the server refuses, the facade puts them back and the dialog shows
// them again.
class CFormDefaultSet : public CTDialog
{
    Q_OBJECT

public slots:
    void OnSaveClicked();
    void OnSetPluginCfgFailed();

protected:
    CFormDefaultSet(const QString& title, QWidget* parent);

    // Places the editor and loads the default setting into it; saveOnEnter makes the save
    // button the default one (not for editors where Enter starts a new line).
    void SetEditor(QWidget* editor, bool saveOnEnter);

    // Checks the editor, showing its tips when asked.
    virtual bool IsEditorValid() = 0;
    virtual void LoadEditor(CInviteRoomSet* def) = 0;
    // Writes the editor into the default setting; returns the settings keys' previous values.
    virtual QMap<QString, QString> StoreEditor(CPluginCfgMgr* cfg, CInviteRoomSet* def) = 0;

private:
    QPushButton* m_btnSave = nullptr;
};
