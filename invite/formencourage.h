#pragma once

#include "formdefaultset.h"

class CInviteWidgetEncourage;

// Edits the default encouragement text and delay.
class CFormEncourage : public CFormDefaultSet
{
    Q_OBJECT

public:
    explicit CFormEncourage(QWidget* parent = nullptr);

    // Runs the dialog modally over parent; returns QDialog's result.
    static int Open(QWidget* parent);

    CInviteWidgetEncourage* Editor() const { return m_editor; }

protected:
    bool IsEditorValid() override;
    void LoadEditor(CInviteRoomSet* def) override;
    QMap<QString, QString> StoreEditor(CPluginCfgMgr* cfg, CInviteRoomSet* def) override;

private:
    CInviteWidgetEncourage* m_editor = nullptr;
};
