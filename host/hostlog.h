#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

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
    };

    static void Append(Kind kind, const QString& text);
    static QList<Entry> Entries();
    static QStringList Texts(Kind kind);
    static void ClearMemory();
    static QString LogFilePath();
};
