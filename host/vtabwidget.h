#pragma once

#include <QIcon>
#include <QWidget>

class QButtonGroup;
class QStackedWidget;
class QVBoxLayout;
class QFrame;

// A tab widget with its tab bar on the left, one full-width button per tab.
class CVTabWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CVTabWidget(QWidget* parent = nullptr);

    // Adds a page and returns its tab index.
    int AddTab(QWidget* page, const QString& text, const QIcon& icon = QIcon());
    void SetTabBarWidth(int width);
    void SetCurrentIndex(int index);
    int CurrentIndex() const;
    int Count() const;
    QString TabText(int index) const;

signals:
    // A tab was clicked by the user (also when it was current already).
    void sgnTabClicked(int index);

private:
    QFrame* m_tabBar = nullptr;
    QVBoxLayout* m_tabLayout = nullptr;
    QButtonGroup* m_buttons = nullptr;
    QStackedWidget* m_stack = nullptr;
};
