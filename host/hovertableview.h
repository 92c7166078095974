#pragma once

#include <QTableView>

// A table view that knows the row under the mouse, so that its delegates can paint the
// hovered row and show their links only there.
class CHoverTableView : public QTableView
{
    Q_OBJECT

public:
    explicit CHoverTableView(QWidget* parent = nullptr);

    int HoverRow() const { return m_hoverRow; }

signals:
    void sgnHoverRowChanged(int iRow);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetHoverRow(int row);

    int m_hoverRow = -1;
};
