/*
 * Paints one line of column totals under a table. The totals are read from the table's own model
 * at paint time, so the row keeps no copy of the figures. The constructor ties repaints to
 * everything that moves the columns or changes the rows. Text adds up the visible rows per field
 * and formats the result through CActiveRoomData, and paintEvent places each text inside the
 * matching header section.
 */
#include "activetotalsrow.h"

#include "activeconstants.h"
#include "activeroomdata.h"
#include "base/displayformat.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

using namespace ActiveConstants;

CActiveTotalsRow::CActiveTotalsRow(QTableView* table, QWidget* parent) : QWidget(parent), m_table(table)
{
    setObjectName(QStringLiteral("widgetTotalsRow"));
    // Nothing is cached, so each of these signals only needs a repaint; the totals are worked out
    // again while painting.
    auto repaint = [this]() { update(); };
    QHeaderView* header = table->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    // Section positions shift with horizontal scrolling, so scrolling must repaint too.
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    // The proxy is set once; its rows change with queries, searches and removals.
    if (QAbstractItemModel* model = table->model()) {
        connect(model, &QAbstractItemModel::modelReset, this, repaint);
        connect(model, &QAbstractItemModel::rowsInserted, this, repaint);
        connect(model, &QAbstractItemModel::rowsRemoved, this, repaint);
        connect(model, &QAbstractItemModel::dataChanged, this, repaint);
        connect(model, &QAbstractItemModel::layoutChanged, this, repaint);
    }
}

QString CActiveTotalsRow::Text(int column) const
{
    const QAbstractItemModel* model = m_table->model();
    if (!model)
        return QString();
    if (column == kColRoomName)
        return QStringLiteral("合计");
    // Columns that are neither the name column nor a figure column get an empty text, which
    // paintEvent skips.
    if (column < kColMemberNumber || column > kColTalkRatio)
        return QString();
    CActiveRoomSum sum;
    // Each row's figures are read from column 0 through the custom roles, so the sum covers the
    // rows this model exposes, not every row behind it.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        sum.iMemberNumber += index.data(kRoleMemberNumber).toInt();
        sum.iJoinCount += index.data(kRoleInNumber).toInt();
        sum.iLeaveCount += index.data(kRoleOutNumber).toInt();
        sum.iTalkerCount += index.data(kRoleTalkPeople).toInt();
        sum.iMsgCount += index.data(kRoleTalkNumber).toInt();
    }
    return CActiveRoomData::Data(QString(), sum, column, Qt::DisplayRole).toString();
}

QSize CActiveTotalsRow::sizeHint() const
{
    // Example: a font 14 pixels high gives 30, which is raised to the minimum of 34; a font 22
    // high gives 38.
    return QSize(200, qMax(34, QFontMetrics(m_table->font()).height() + 16));
}

void CActiveTotalsRow::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xF7, 0xF9, 0xFC));
    painter.setPen(QColor(0xE3, 0xE6, 0xEC));
    painter.drawLine(rect().topLeft(), rect().topRight());
    // The cells' font, whatever the style sheet gives this widget.
    QFont bold = m_table->font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(QColor(0x2F, 0x33, 0x3C));
    const QHeaderView* header = m_table->horizontalHeader();
    // The table's cells start after its frame; so do these.
    const int offset = m_table->viewport()->mapTo(m_table, QPoint(0, 0)).x() + m_table->geometry().left() - x();
    const QFontMetrics fm(bold);
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const QString text = Text(column);
        if (text.isEmpty())
            continue;
        // sectionViewportPosition already takes the scroll into account, so the totals stay under
        // their cells when the table scrolls.
        const int left = header->sectionViewportPosition(column) + offset;
        QRect cell(left, 0, header->sectionSize(column), height());
        // The group names start after the rows' check boxes.
        cell.adjust(column == kColRoomName ? 33 : 10, 0, -10, 0);
        const int alignment = CActiveRoomData::Alignment(column).toInt();
        // Example: a section 120 wide leaves 100 pixels for the text, which is cut with a trailing
        // ellipsis when it is longer.
        painter.drawText(cell, alignment, fm.elidedText(text, Qt::ElideRight, cell.width()));
    }
}
