#pragma once

#include <QFrame>
#include <QPointer>

// A frame that floats in its own window beside a trigger widget, such as a help tip beside
// a "?" button. Its children are laid out by the caller.
class CFloatFrame : public QFrame
{
    Q_OBJECT

public:
    enum TriggerMode {
        kTriggerManual = 0, // ShowFloat and HideFloat only
        kTriggerHover = 1,  // shown while the pointer is over the trigger
        kTriggerClick = 2,  // a click on the trigger shows it; a click elsewhere closes it
    };
    // Where the frame stands relative to the trigger, numbered like a phone keypad with the
    // trigger at 5: 1 above-left ... 3 above-right, 4 left, 6 right, 7 below-left (left
    // edges aligned), 8 below (centred), 9 below-right (right edges aligned).
    enum FloatPosition {
        kAboveLeft = 1,
        kAbove = 2,
        kAboveRight = 3,
        kLeft = 4,
        kRight = 6,
        kBelowLeft = 7,
        kBelow = 8,
        kBelowRight = 9,
    };

    // The trigger, when given, also owns the frame.
    explicit CFloatFrame(QWidget* trigger = nullptr, int triggerMode = kTriggerHover);

    void SetTrigger(QWidget* trigger, int triggerMode);
    QWidget* Trigger() const { return m_trigger; }
    int TriggerMode() const { return m_mode; }
    void SetFloatPosition(int position);
    int FloatPosition() const { return m_position; }
    // Gap in pixels between the trigger and the frame.
    void SetSpacing(int spacing) { m_spacing = spacing; }

    // Where the frame goes for the trigger's current place, kept on the trigger's screen.
    QPoint FloatPos() const;

public slots:
    void ShowFloat();
    void HideFloat();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_trigger;
    int m_mode = kTriggerHover;
    int m_position = kBelowLeft;
    int m_spacing = 6;
};
