/*
 * Edits an encouragement text, with buttons that insert placeholder tokens, and a spin box for the
 * delay per person. Each button made by AddVarButton registers its token and image with the text
 * edit. It also keeps the token in a "replaceText" property, which OnExtButtonClicked reads back
 * through sender(). Load, IsValid, Text and Delay move values between a settings record and the
 * fields.
 */
#include "invitewidgetencourage.h"

#include "config/inviteroomset.h"
#include "encouragetip.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <animatedtextedit.h>
#include <zuduvivo.h>

namespace {
// Delay bounds in seconds, matching the "2~120" text beside the box. QSpinBox clamps any value set
// outside them.
constexpr int kMinDelay = 2;
constexpr int kMaxDelay = 120;
// Property key written by AddVarButton and read by OnExtButtonClicked; both must use the same
// name.
const char* const kReplaceText = "replaceText";

QLabel* Label(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}
} // namespace

CInviteWidgetEncourage::CInviteWidgetEncourage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    // The edit must exist before the variable buttons, because AddVarButton registers each token
    // with it.
    m_editEncourage = new CAnimatedTextEdit(this);
    m_editEncourage->setObjectName(QStringLiteral("editEncourage"));

    auto* vars = new QHBoxLayout;
    vars->setSpacing(6);
    vars->addWidget(Label(QStringLiteral("鼓励语"), "labelEncourageTitle", this));
    vars->addSpacing(10);
    vars->addWidget(Label(QStringLiteral("插入变量："), "labelVarTitle", this));
    vars->addWidget(AddVarButton(QStringLiteral("[排行成绩]"), QStringLiteral(":/Res/var/var_rank_value.png"), "btnVarRank"));
    vars->addWidget(AddVarButton(QStringLiteral("[邀请总数]"), QStringLiteral(":/Res/var/var_invite_count.png"), "btnVarInviteCount"));
    vars->addWidget(AddVarButton(QStringLiteral("[有效邀请数]"), QStringLiteral(":/Res/var/var_valid_invite_count.png"),
                                 "btnVarValidCount"));
    vars->addWidget(AddVarButton(QStringLiteral("[昵称]"), QStringLiteral(":/Res/var/var_at_inviter_nick.png"), "btnVarNick"));
    vars->addStretch(1);
    auto* help = new QToolButton(this);
    help->setObjectName(QStringLiteral("bnt_tip"));
    help->setFixedSize(18, 18);
    help->setFocusPolicy(Qt::NoFocus);
    vars->addWidget(help);
    layout->addLayout(vars);
    m_tip = new CEncourageTip(help);

    m_editEncourage->setPlaceholderText(QStringLiteral("请输入鼓励语，可插入上方的变量"));
    m_editEncourage->setMinimumHeight(150);
    layout->addWidget(m_editEncourage, 1);

    auto* delay = new QHBoxLayout;
    delay->setSpacing(6);
    delay->addWidget(Label(QStringLiteral("同一个人间隔"), "labelDelayBefore", this));
    m_spinDelay = new QSpinBox(this);
    m_spinDelay->setObjectName(QStringLiteral("spinDelay"));
    // Set before Load runs, so Load's 0 for a missing record is clamped to 2 and a stored 300
    // would show as 120.
    m_spinDelay->setRange(kMinDelay, kMaxDelay);
    m_spinDelay->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_spinDelay->setAlignment(Qt::AlignCenter);
    m_spinDelay->setFixedSize(56, 30);
    delay->addWidget(m_spinDelay);
    delay->addWidget(Label(QStringLiteral("秒发送鼓励语 (2~120秒)"), "labelDelayAfter", this));
    delay->addStretch(1);
    layout->addLayout(delay);

    Load(nullptr);
}

QToolButton* CInviteWidgetEncourage::AddVarButton(const QString& text, const QString& image, const char* name)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setProperty(kReplaceText, text);
    // The icon size follows the pixmap's own size, so each token image shows unscaled. A resource
    // that fails to load gives a null pixmap of size 0x0.
    const QPixmap pixmap(image);
    button->setIcon(QIcon(pixmap));
    button->setIconSize(pixmap.size());
    button->setToolTip(QStringLiteral("插入%1").arg(text));
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QToolButton::clicked, this, &CInviteWidgetEncourage::OnExtButtonClicked);
    // Registers the same token text and image with the edit that will receive the token on click.
    m_editEncourage->AddReplaceText(text, image);
    return button;
}

void CInviteWidgetEncourage::Load(const CInviteRoomSet* set)
{
    m_editEncourage->SetPlainText(set ? set->encourage_value : QString());
    // A stored delay outside what the box accepts shows as its nearest limit.
    m_spinDelay->setValue(set ? set->encourage_delay_seconds : 0);
}

bool CInviteWidgetEncourage::IsEmpty() const
{
    // Text() trims, so whitespace alone counts as empty.
    return Text().isEmpty();
}

bool CInviteWidgetEncourage::IsValid(bool bShowTip)
{
    if (!IsEmpty())
        return true;
    if (bShowTip)
        ZUdUvivo::Instance()->ShowTipMsg(QStringLiteral("鼓励语不能为空"), 1, this);
    return false;
}

QString CInviteWidgetEncourage::Text() const
{
    return m_editEncourage->PlainText().trimmed();
}

int CInviteWidgetEncourage::Delay() const
{
    return m_spinDelay->value();
}

void CInviteWidgetEncourage::OnExtButtonClicked()
{
    // sender() is null when the slot is called directly rather than through a signal; nothing is
    // inserted then.
    const QObject* button = sender();
    if (!button)
        return;
    const QString text = button->property(kReplaceText).toString();
    // A sender without the property yields an empty string and is ignored.
    if (text.isEmpty())
        return;
    m_editEncourage->InsertText(text);
    // Focus goes back to the edit, so typing continues after the inserted token.
    m_editEncourage->setFocus();
}
