#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;
class QPushButton;
class QWidget;

// The host's framed dialog: a title bar of its own (title and close button, drag to move)
// above a body widget that the caller fills. Run modally with exec().
class CTDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CTDialog(QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    QString Title() const;
    // The area below the title bar; the caller gives it a layout and widgets.
    QWidget* BodyWidget() const { return m_body; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* m_titleBar = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_close = nullptr;
    QWidget* m_body = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
