#include "filedialog.h"

#include "hostlog.h"

#include <QFileDialog>

namespace {
CFileDialog::SaveHook& Hook()
{
    static CFileDialog::SaveHook hook;
    return hook;
}
}

QString CFileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& path,
                                     const QString& filter)
{
    if (Hook()) {
        const QString answer = Hook()(caption, path, filter);
        CHostLog::Append(CHostLog::Info, QStringLiteral("save dialog \"%1\": %2 -> %3").arg(caption, path, answer));
        return answer;
    }
    return QFileDialog::getSaveFileName(parent, caption, path, filter);
}

void CFileDialog::SetSaveHook(SaveHook hook)
{
    Hook() = std::move(hook);
}
