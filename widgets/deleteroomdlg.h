#pragma once

#include "roompickdlg.h"

// Removes groups from a feature's monitored list. Feature types as for CRoomPickDlg; only the
// activity rooms (4) are removed through the server.
class CDeleteRoomDlg : public CRoomPickDlg
{
    Q_OBJECT

public:
    explicit CDeleteRoomDlg(int type, QWidget* parent = nullptr);

    void SetType(int type);

public slots:
    void OnStartClicked() override;

protected:
    void OnSelectionSet() override;
};
