#pragma once

#include <QWidget>

class QLabel;

// A centred title and explanation shown where a page has nothing to show yet.
class CEmptyStateWidget : public QWidget
{
    Q_OBJECT

public:
    CEmptyStateWidget(const QString& title, const QString& text, QWidget* parent = nullptr);

    void SetText(const QString& text);

private:
    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
};
