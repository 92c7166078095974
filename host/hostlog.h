#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class QWidget;

// The host's log: lines go to <data dir>/logs/vantor.log and to memory, where the host
// application and tests read them. Tips shown to the user are recorded the same way.
class CHostLog
{
public:
    enum Kind { Info, Error, Tip };
    struct Entry
    {
        Kind kind;
        QDateTime time;
        QString text;
        // Tips only: the host's tip kind and the widget the tip was shown near (never
        // dereferenced here; it may be gone by the time the entry is read).
        int tipKind = 0;
        QWidget* widget = nullptr;
    };

    static void Append(Kind kind, const QString& text);
    static void AppendTip(const QString& text, int tipKind, QWidget* widget);
    static QList<Entry> Entries();
    static QStringList Texts(Kind kind);
    static void ClearMemory();
    static QString LogFilePath();

private:
    static void Record(const Entry& entry);
};
