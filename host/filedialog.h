#pragma once

#include <QString>
#include <functional>

class QWidget;

// The host's file dialogs, as plugins use them for exports.
class CFileDialog
{
public:
    // The chosen path, or empty when the user cancelled.
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& path,
                                   const QString& filter);

    // Answers every save dialog without showing it (host application scripts and tests). The
    // hook gets the caption, the proposed path and the filter and returns the chosen path
    // (empty: cancelled). An empty hook shows dialogs again.
    using SaveHook = std::function<QString(const QString& caption, const QString& path, const QString& filter)>;
    static void SetSaveHook(SaveHook hook);
};
