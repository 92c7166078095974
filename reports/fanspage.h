#pragma once

#include <QWidget>

// The friend-statistics tab (a web report of the statistics server).
class CFansPage : public QWidget
{
    Q_OBJECT

public:
    explicit CFansPage(QWidget* parent = nullptr);
};
