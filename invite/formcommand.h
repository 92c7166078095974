#pragma once

#include "formdefaultset.h"

class CInviteWidgetCommand;

// Edits the default command and the figures its reply shows.
class CFormCommand : public CFormDefaultSet
{
    Q_OBJECT

public:
    explicit CFormCommand(QWidget* parent = nullptr);

    // Runs the dialog modally over parent; returns QDialog's result.
    static int Open(QWidget* parent);

    CInviteWidgetCommand* Editor() const { return m_editor; }

protected:
    bool IsEditorValid() override;
    void LoadEditor(CInviteRoomSet* def) override;
    QMap<QString, QString> StoreEditor(CPluginCfgMgr* cfg, CInviteRoomSet* def) override;

private:
    CInviteWidgetCommand* m_editor = nullptr;
};
