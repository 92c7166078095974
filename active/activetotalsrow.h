#pragma once

#include <QWidget>

class QTableView;

// The row under the group table: the figures of every group the table shows (after the
// search), added up, each under its column. Paint only; it follows the header's sections.
class CActiveTotalsRow : public QWidget
{
    Q_OBJECT

public:
    explicit CActiveTotalsRow(QTableView* table, QWidget* parent = nullptr);

    // The text under a column, as painted.
    QString Text(int column) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView* m_table = nullptr;
};
