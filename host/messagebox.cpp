/*
 * Shows the host's message boxes. When an answer hook is set, it skips the box, logs the title,
 * text and answer, and returns the hook's answer. The hook lives in one function-local static
 * shared by every caller, so SetAnswerHook affects all later boxes until it is reset with an empty
 * hook.
 */
#include "messagebox.h"

#include "hostlog.h"

#include <QAbstractButton>

namespace {
CMessageBox::AnswerHook& Hook()
{
    // A function-local static, so the hook exists on first use whatever the order of static
    // initialisation.
    static CMessageBox::AnswerHook hook;
    return hook;
}

QMessageBox::StandardButton Run(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    if (Hook()) {
        // The hook sees neither the icon, the buttons nor the default, so it can return a button
        // the box would not have offered.
        const QMessageBox::StandardButton answer = Hook()(title, text);
        CHostLog::Append(CHostLog::Info, QStringLiteral("message box \"%1\": %2 -> %3").arg(title, text).arg(int(answer)));
        return answer;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    box.setObjectName(QStringLiteral("hostMessageBox"));
    CMessageBox::LocaliseButtons(&box);
    box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}
}

QMessageBox::StandardButton CMessageBox::question(QWidget* parent, const QString& title, const QString& text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton)
{
    return Run(QMessageBox::Question, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton CMessageBox::information(QWidget* parent, const QString& title, const QString& text)
{
    return Run(QMessageBox::Information, parent, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void CMessageBox::LocaliseButtons(QMessageBox* box)
{
    // The host speaks Chinese whatever the system's locale, and Qt ships no translation here.
    static const QList<QPair<QMessageBox::StandardButton, QString>> texts{
        {QMessageBox::Ok, QStringLiteral("确定")},  {QMessageBox::Cancel, QStringLiteral("取消")},
        {QMessageBox::Yes, QStringLiteral("是")},   {QMessageBox::No, QStringLiteral("否")},
        {QMessageBox::Close, QStringLiteral("关闭")}, {QMessageBox::Save, QStringLiteral("保存")},
        {QMessageBox::Discard, QStringLiteral("放弃")}, {QMessageBox::Retry, QStringLiteral("重试")}};
    for (const auto& entry : texts) {
        // button returns null for a button the box lacks, so only buttons actually on the box are
        // renamed.
        if (QAbstractButton* button = box->button(entry.first))
            button->setText(entry.second);
    }
}

void CMessageBox::SetAnswerHook(AnswerHook hook)
{
    Hook() = std::move(hook);
}
