#pragma once

#include <QWidget>

// The conversation-statistics tab (a web report of the statistics server).
class CChatStatisticPage : public QWidget
{
    Q_OBJECT

public:
    explicit CChatStatisticPage(QWidget* parent = nullptr);

    void StartWork();
    void StopWork();
};
