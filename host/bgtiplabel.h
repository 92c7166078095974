#pragma once

#include <QWidget>

class QLabel;

// A cover over a view while it waits: an image with a line of text below it, centred.
// It follows the size of the widget it covers.
class CBgTipLabel : public QWidget
{
    Q_OBJECT

public:
    explicit CBgTipLabel(QWidget* covered);

    void SetTip(const QString& imagePath, const QString& text);
    QString Text() const;
    void ShowTip();
    void HideTip();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_covered = nullptr;
    QLabel* m_image = nullptr;
    QLabel* m_text = nullptr;
};
