#pragma once

#include <QFrame>

class QGridLayout;
class QHBoxLayout;

// A bar of controls in three groups, leading, middle and trailing, that keeps one line while
// the width allows and wraps otherwise: first the middle group goes to a second line, then
// the trailing one to a third. Narrow windows keep every control in view.
class CWrapBar : public QFrame
{
    Q_OBJECT

public:
    explicit CWrapBar(QWidget* parent = nullptr);

    QHBoxLayout* Leading() const { return m_leading; }
    QHBoxLayout* Middle() const { return m_middle; }
    QHBoxLayout* Trailing() const { return m_trailing; }
    // 1, 2 or 3 lines, as the current width asks.
    int Lines() const { return m_lines; }
    void SetContentsMargins(int left, int top, int right, int bottom);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int LinesFor(int width) const;
    void Arrange(int lines);

    QGridLayout* m_grid = nullptr;
    QWidget* m_boxes[3] = {nullptr, nullptr, nullptr};
    QHBoxLayout* m_leading = nullptr;
    QHBoxLayout* m_middle = nullptr;
    QHBoxLayout* m_trailing = nullptr;
    int m_lines = 0;
};
