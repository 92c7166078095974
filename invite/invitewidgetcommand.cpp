/*
 * Edits a command keyword and the three figures its reply carries, and shows a live preview of
 * that reply. Load fills the fields from a stored record or from defaults. Every box toggle reruns
 * UpdatePreview. IsValid and the DataIs accessors read the fields back. Load and the accessors
 * cross the two count boxes in the same way, so a record that is loaded and then read back keeps
 * its stored values.
 */
#include "invitewidgetcommand.h"

#include "config/inviteroomset.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <zuduvivo.h>

namespace {
QLabel* Label(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QCheckBox* Box(const QString& text, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setCursor(Qt::PointingHandCursor);
    return box;
}
} // namespace

CInviteWidgetCommand::CInviteWidgetCommand(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    layout->addWidget(Label(QStringLiteral("口令"), "labelCommandTitle", this));
    m_editCommand = new QLineEdit(this);
    m_editCommand->setObjectName(QStringLiteral("editCommand"));
    m_editCommand->setPlaceholderText(QStringLiteral("请输入口令，例如：邀请查询"));
    m_editCommand->setMinimumHeight(32);
    layout->addWidget(m_editCommand);
    auto* hint = Label(QStringLiteral("群成员在群里发送口令后，会收到自己的邀请数据"), "labelCommandHint", this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    layout->addSpacing(10);
    layout->addWidget(Label(QStringLiteral("数据设置"), "labelDataTitle", this));
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(28);
    m_cboxRankNo = Box(QStringLiteral("排行成绩"), "cboxRankNo", this);
    m_cboxInviteCount = Box(QStringLiteral("邀请总数"), "cboxInviteCount", this);
    m_cboxValidCount = Box(QStringLiteral("有效邀请数"), "cboxValidCount", this);
    boxes->addWidget(m_cboxRankNo);
    boxes->addWidget(m_cboxInviteCount);
    boxes->addWidget(m_cboxValidCount);
    boxes->addStretch(1);
    layout->addLayout(boxes);

    layout->addSpacing(10);
    layout->addWidget(Label(QStringLiteral("回复效果"), "labelPreviewTitle", this));
    m_labelPreview = Label(QString(), "labelPreview", this);
    m_labelPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_labelPreview->setMinimumHeight(96);
    layout->addWidget(m_labelPreview);
    layout->addStretch(1);

    // Each toggle rebuilds the preview, so the preview always follows the boxes. Load also calls
    // UpdatePreview itself after setting them.
    for (QCheckBox* box : {m_cboxRankNo, m_cboxInviteCount, m_cboxValidCount})
        connect(box, &QCheckBox::toggled, this, &CInviteWidgetCommand::UpdatePreview);
    // Starts in the no-record state: an empty command with all three boxes checked.
    Load(nullptr);
}

void CInviteWidgetCommand::Load(const CInviteRoomSet* set)
{
    bool rank = true;
    bool totalCount = true;
    bool validCount = true;
    // A record is taken as it is only when at least one switch is set. For example, a record with
    // all three false still loads with all three boxes checked, so IsValid does not fail right
    // after loading.
    if (set && (set->command_data_is_rank_no || set->command_data_is_total_count || set->command_data_is_valid_count)) {
        rank = set->command_data_is_rank_no;
        totalCount = set->command_data_is_total_count;
        validCount = set->command_data_is_valid_count;
    }
    m_editCommand->setText(set ? set->command_value : QString());
    m_cboxRankNo->setChecked(rank);
    // m_cboxValidCount takes totalCount and m_cboxInviteCount takes validCount, the same pairing
    // DataIsTotalCount and DataIsValidCount read back. Changing only one side would swap the two
    // stored figures on every save.
    m_cboxValidCount->setChecked(totalCount);
    m_cboxInviteCount->setChecked(validCount);
    UpdatePreview();
}

bool CInviteWidgetCommand::IsEmpty() const
{
    // Command() trims, so a keyword of only spaces counts as empty.
    return Command().isEmpty();
}

bool CInviteWidgetCommand::IsValid(bool bShowTip)
{
    QString tip;
    // The empty command is checked first, so when both problems exist only its tip is shown.
    if (IsEmpty())
        tip = QStringLiteral("口令不能为空");
    else if (!DataIsRankNo() && !DataIsTotalCount() && !DataIsValidCount())
        tip = QStringLiteral("数据设置至少要选择一个数据");
    if (tip.isEmpty())
        return true;
    if (bShowTip)
        ZUdUvivo::Instance()->ShowTipMsg(tip, 1, this);
    return false;
}

QString CInviteWidgetCommand::Command() const
{
    return m_editCommand->text().trimmed();
}

bool CInviteWidgetCommand::DataIsRankNo() const
{
    return m_cboxRankNo->isChecked();
}

bool CInviteWidgetCommand::DataIsTotalCount() const
{
    return m_cboxValidCount->isChecked();
}

bool CInviteWidgetCommand::DataIsValidCount() const
{
    return m_cboxInviteCount->isChecked();
}

// The reply a member would get, with made-up figures, in the order the reply lists them.
void CInviteWidgetCommand::UpdatePreview()
{
    // For example, with only the two count boxes checked the preview has three lines: the heading,
    // "邀请总数：29" and "有效邀请数：25".
    QStringList lines{QStringLiteral("你在当前群里的邀请统计如下")};
    if (m_cboxRankNo->isChecked())
        lines.append(QStringLiteral("排名：NO.%1").arg(1));
    if (m_cboxInviteCount->isChecked())
        lines.append(QStringLiteral("邀请总数：%1").arg(29));
    if (m_cboxValidCount->isChecked())
        lines.append(QStringLiteral("有效邀请数：%1").arg(25));
    m_labelPreview->setText(lines.join(QLatin1Char('\n')));
}
