#pragma once

#include <QString>

// Helpers for messages the account posts.
class QVnSendMsg
{
public:
    // Where a posted text holds this placeholder, the service puts the "@name" of the
    // mentioned members.
    static QString atlistReplace() { return QStringLiteral("{$@}"); }
};
