/*
 * Lays out the clear and export tool buttons side by side without margins and forwards each click
 * as the frame's own signal, so owners need not reach the buttons themselves. Tool builds one
 * button with its text beside the icon, a pointing-hand cursor and the given object name.
 */
#include "inviteotherframe.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {
QToolButton* Tool(const QString& text, const QString& icon, const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setIcon(QIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
}

CInviteOtherFrame::CInviteOtherFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("CInviteOtherFrame"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_btnClear = Tool(QStringLiteral("清空数据"), QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_clear_data.png"),
                      "tbtnClear", this);
    m_btnExport = Tool(QStringLiteral("导出数据"), QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_export_data.png"),
                       "tbtnExport", this);
    layout->addWidget(m_btnClear);
    layout->addWidget(m_btnExport);
    // These are signal-to-signal connections: clicked's checked flag is dropped because the
    // frame's signals take no argument.
    connect(m_btnClear, &QToolButton::clicked, this, &CInviteOtherFrame::sgnClearClicked);
    connect(m_btnExport, &QToolButton::clicked, this, &CInviteOtherFrame::sgnExportClicked);
}
