#pragma once

#include <QWidget>

class QButtonGroup;
class QHBoxLayout;

// A row of checkable text buttons of which one is current, as the host draws page switches
// above its tables.
class CHTabBar1 : public QWidget
{
    Q_OBJECT

public:
    explicit CHTabBar1(QWidget* parent = nullptr);

    // Adds a button and returns its id (0, 1, ...).
    int AddButton(const QString& text);
    void SetCurrentId(int id);
    int CurrentId() const;
    int Count() const;
    QString ButtonText(int id) const;

signals:
    // The user clicked a button (also the current one).
    void sgnButtonClicked(int iButtonId);

private:
    QHBoxLayout* m_layout = nullptr;
    QButtonGroup* m_group = nullptr;
};
