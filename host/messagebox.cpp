#include "messagebox.h"

#include "hostlog.h"

namespace {
CMessageBox::AnswerHook& Hook()
{
    static CMessageBox::AnswerHook hook;
    return hook;
}

QMessageBox::StandardButton Run(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    if (Hook()) {
        const QMessageBox::StandardButton answer = Hook()(title, text);
        CHostLog::Append(CHostLog::Info, QStringLiteral("message box \"%1\": %2 -> %3").arg(title, text).arg(int(answer)));
        return answer;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    box.setObjectName(QStringLiteral("hostMessageBox"));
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

void CMessageBox::SetAnswerHook(AnswerHook hook)
{
    Hook() = std::move(hook);
}
