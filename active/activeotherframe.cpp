/*
 * Builds a popup menu with two flat buttons, export and clear, and places it under an anchor
 * widget. Each button hides the menu before it emits its signal, so the owner only connects
 * sgnExportClicked and sgnClearClicked.
 */
#include "activeotherframe.h"

#include <QPushButton>
#include <QVBoxLayout>

// The Qt::Popup window flag makes the frame a top-level popup that closes when the user clicks
// outside it.
CActiveOtherFrame::CActiveOtherFrame(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("CActiveOtherFrame"));
    setStyleSheet(QStringLiteral("QFrame#CActiveOtherFrame{background:#ffffff;border:1px solid #d8dbe2;}"
                                 "QPushButton{background:transparent;color:#222333;border:none;text-align:left;"
                                 "padding:6px 16px;border-radius:0;}"
                                 "QPushButton:hover{background:#F1F5FD;}"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 4, 1, 4);
    layout->setSpacing(0);
    m_pbtnExport = new QPushButton(QStringLiteral("导出数据"), this);
    m_pbtnExport->setObjectName(QStringLiteral("pbtnExport"));
    m_pbtnClear = new QPushButton(QStringLiteral("清空数据"), this);
    m_pbtnClear->setObjectName(QStringLiteral("pbtnClear"));
    layout->addWidget(m_pbtnExport);
    layout->addWidget(m_pbtnClear);
    // The menu closes on a choice, as menus do.
    connect(m_pbtnExport, &QPushButton::clicked, this, [this]() {
        hide();
        emit sgnExportClicked();
    });
    connect(m_pbtnClear, &QPushButton::clicked, this, [this]() {
        hide();
        emit sgnClearClicked();
    });
}

void CActiveOtherFrame::PopupBelow(QWidget* anchor)
{
    // The layout has to be sized first, because the move below uses width().
    adjustSize();
    // The menu's right edge lines up with the anchor's right edge, 2 px below it. For example,
    // with an anchor 80 px wide and a menu 120 px wide, the menu's left edge sits at x = -40 in
    // the anchor's coordinates.
    move(anchor->mapToGlobal(QPoint(anchor->width() - width(), anchor->height() + 2)));
    show();
}
