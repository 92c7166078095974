/*
 * Builds the hover help of the encouragement editor: a note, a sample row mixing literal text with
 * pictures of the placeholders, and the resulting message. Every label and picture gets an object
 * name so the page's style sheet can style it.
 */
#include "encouragetip.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Named so the style sheet can select each label by its object name.
QLabel* Label(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A placeholder as the editor shows it; here only a picture.
QToolButton* Image(const QString& path, const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    const QPixmap pixmap(path);
    button->setIcon(QIcon(pixmap));
    // The icon is shown at the picture's own size, not scaled to a default button icon size.
    button->setIconSize(pixmap.size());
    // No focus, so the picture cannot take keyboard focus from the editor.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

CEncourageTip::CEncourageTip(QWidget* trigger) : CFloatFrame(trigger, kTriggerHover)
{
    setObjectName(QStringLiteral("CEncourageTip"));
    // The tip opens below its trigger, aligned to the trigger's left edge.
    SetFloatPosition(kBelowLeft);
    // No sheet of its own: the plugin's style sheet reaches it from the page through its
    // trigger, and the UI library cannot call into the plugin object.

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 14);
    layout->setSpacing(8);
    layout->addWidget(Label(QStringLiteral("注:每个变量间需要分隔符请自己设置"), "labelTipNote", this));

    layout->addWidget(Label(QStringLiteral("模版："), "labelTipTemplate", this));
    // The sample alternates literal text and placeholder pictures in one row, spaced by 2 pixels.
    auto* sample = new QHBoxLayout;
    sample->setSpacing(2);
    sample->addWidget(Label(QStringLiteral("感谢「"), "labelTipText1", this));
    sample->addWidget(Image(QStringLiteral(":/Res/var/var_at_inviter_nick.png"), "btnTipNick", this));
    sample->addWidget(Label(QStringLiteral("」邀请"), "labelTipText2", this));
    sample->addWidget(Image(QStringLiteral(":/Res/var/var_invite_count.png"), "btnTipInviteCount", this));
    sample->addWidget(Label(QStringLiteral("人进群,现排行成绩为"), "labelTipText3", this));
    sample->addWidget(Image(QStringLiteral(":/Res/var/var_rank_value.png"), "btnTipRank", this));
    // The stretch keeps the sample packed at the left instead of spread across the width.
    sample->addStretch(1);
    layout->addLayout(sample);

    layout->addWidget(Label(QStringLiteral("效果："), "labelTipEffect", this));
    // The same sentence as the sample with the placeholders filled in, so the two lines can be
    // compared.
    layout->addWidget(Label(QStringLiteral("感谢「@小飞侠 」邀请29人进群,现排行成绩为NO.1"), "labelTipResult", this));
}
