#include "filedialog.h"

#include <QFileDialog>

namespace {
CFileDialog::SaveHook& Hook()
{
    static CFileDialog::SaveHook hook;
    return hook;
}
} // namespace

QString CFileDialog::GetSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                                     const QString& filter)
{
    if (Hook())
        return Hook()(caption, proposedPath, filter);
    return QFileDialog::getSaveFileName(parent, caption, proposedPath, filter);
}

void CFileDialog::SetSaveHook(SaveHook hook)
{
    Hook() = std::move(hook);
}
