#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

// The compact date-range field above the statistics tables: the range as text, a clear
// button while there is one, and a calendar button that opens the range picker.
class CTabDateButton : public QWidget
{
    Q_OBJECT

public:
    explicit CTabDateButton(QWidget* parent = nullptr);

    void SetIcons(const QString& checkedPath, const QString& uncheckedPath);
    bool IsChecked() const;
    void SetChecked(bool checked);
    QString Text() const;
    void SetText(const QString& text);
    int TextWidth() const;
    void ShowClear();
    void HideClear();

signals:
    void sgnIconClicked();
    void sgnTabClicked(QString strTabName);
    void sgnDateCleared();

public slots:
    void OnIconClicked();
    void OnClearClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FitField();

    QHBoxLayout* m_layout = nullptr;
    QLineEdit* m_lineEditDate = nullptr;
    QPushButton* m_pbtnClear = nullptr;
    QPushButton* m_pbtnIcon = nullptr;
    QString m_checkedIcon;
    QString m_uncheckedIcon;
};
