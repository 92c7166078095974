#pragma once

#include <QLoggingCategory>

// Our own diagnostics, one category per subsystem ("zstat.<folder>"), switched on with
// QT_LOGGING_RULES. What the user is meant to read goes to the host's log instead.
Q_DECLARE_LOGGING_CATEGORY(lcPlugin)
Q_DECLARE_LOGGING_CATEGORY(lcConfig)
Q_DECLARE_LOGGING_CATEGORY(lcDb)
Q_DECLARE_LOGGING_CATEGORY(lcServer)
Q_DECLARE_LOGGING_CATEGORY(lcActive)
Q_DECLARE_LOGGING_CATEGORY(lcInvite)
Q_DECLARE_LOGGING_CATEGORY(lcExport)
Q_DECLARE_LOGGING_CATEGORY(lcReports)
