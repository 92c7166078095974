/*
 * Asks for a save path, either through a process-wide hook or through Qt's own save dialog with
 * Chinese labels. The hook lives in a function-local static, so setting it affects every later
 * call until an empty function clears it.
 */
#include "filedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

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
    // A set hook answers in place of the dialog, with the caption, path and filter passed on
    // unchanged.
    if (Hook())
        return Hook()(caption, proposedPath, filter);
    QFileDialog dialog(parent, caption, StartPath(proposedPath), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own dialog, so that it speaks Chinese like the rest of the host.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("保存位置："));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("文件名："));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("保存类型："));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("保存"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString CFileDialog::StartPath(const QString& proposedPath)
{
    // The proposed folder may not exist (yet): start in the nearest folder that does.
    const QFileInfo proposed(proposedPath);
    // A proposed path that is an existing folder opens as it is.
    if (proposed.isDir())
        return proposed.absoluteFilePath();
    QString folder = proposed.absolutePath();
    // Climbs one level at a time until a folder exists; a root's path() is the root itself, which
    // ends the loop. For example, /data/new/a.csv with only /data present gives /data/a.csv.
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    // If not even a root exists, the dialog opens in the home folder under the proposed file name.
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(proposed.fileName());
}

void CFileDialog::SetSaveHook(SaveHook hook)
{
    Hook() = std::move(hook);
}
