#pragma once

#include <QString>

#include <functional>

class QWidget;

// The host's file dialogs. Scripts and tests answer them through a hook instead.
class CFileDialog
{
public:
    // The chosen path, empty when cancelled.
    static QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                                   const QString& filter);

    // Answers every save dialog without showing it (host application scripts and tests): gets
    // the caption, the proposed path and the filter and returns the path chosen (empty:
    // cancelled). An empty hook shows the dialog again.
    using SaveHook =
        std::function<QString(const QString& caption, const QString& proposedPath, const QString& filter)>;
    static void SetSaveHook(SaveHook hook);

    // Where the dialog opens for a proposed path: its file name in the nearest existing folder.
    static QString StartPath(const QString& proposedPath);
};
