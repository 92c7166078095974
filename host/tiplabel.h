#pragma once

#include <QLabel>

// A transient tip: a small rounded label centred over a widget (or the active window) that
// closes itself after a few seconds.
class CTipLabel : public QLabel
{
    Q_OBJECT

public:
    static void ShowTip(const QString& text, int kind, QWidget* anchor);

private:
    CTipLabel(const QString& text, int kind, QWidget* parent);
};
