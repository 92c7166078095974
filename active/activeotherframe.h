#pragma once

#include <QFrame>

class QPushButton;

// A small menu of further actions under a "更多" button: export the data, clear the data.
class CActiveOtherFrame : public QFrame
{
    Q_OBJECT

public:
    explicit CActiveOtherFrame(QWidget* parent = nullptr);

    // Shows the menu below the widget, right-aligned with it.
    void PopupBelow(QWidget* anchor);

signals:
    void sgnExportClicked();
    void sgnClearClicked();

private:
    QPushButton* m_pbtnExport = nullptr;
    QPushButton* m_pbtnClear = nullptr;
};
