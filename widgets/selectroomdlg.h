#pragma once

#include "roompickdlg.h"

class QCheckBox;

// Adds groups to a feature's monitored list, within the server's limit per feature. Feature
// types as for CRoomPickDlg.
class CSelectRoomDlg : public CRoomPickDlg
{
    Q_OBJECT

public:
    explicit CSelectRoomDlg(int type, QWidget* parent = nullptr);

    void SetType(int type);

public slots:
    void OnStartClicked() override;
    void OnIsSyncToAllStatisticClicked(bool bchecked);
    void OnIsJoinNewRoomClicked(bool bchecked);
    void OnSetPluginCfgFailed();

private:
    // The tip text when the selection and the current list together exceed the limit, else empty.
    static QString OverLimitText(const QStringList& selection, const QStringList& current, int limit);
    void ShowFlags();

    QCheckBox* m_cboxSyncToAllStatistic = nullptr;
    QCheckBox* m_cboxIsJoinNewRoom = nullptr;
};
