#pragma once

#include <QFrame>

class QToolButton;

// The rank table's tools beside the search: clearing the history and exporting the rows.
class CInviteOtherFrame : public QFrame
{
    Q_OBJECT

public:
    explicit CInviteOtherFrame(QWidget* parent = nullptr);

    QToolButton* ClearButton() const { return m_btnClear; }
    QToolButton* ExportButton() const { return m_btnExport; }

signals:
    void sgnExportClicked();
    void sgnClearClicked();

private:
    QToolButton* m_btnClear = nullptr;
    QToolButton* m_btnExport = nullptr;
};
