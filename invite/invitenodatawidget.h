#pragma once

#include <QWidget>

class QPushButton;

// The place of the rank table while the chosen groups have no invitation yet.
class CInviteNoDataWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CInviteNoDataWidget(QWidget* parent = nullptr);

signals:
    void sgnRefreshClicked();
};
