#include "zstatlogging.h"

// Debug output is off unless asked for; warnings always show.
Q_LOGGING_CATEGORY(lcPlugin, "zstat.plugin", QtInfoMsg)
Q_LOGGING_CATEGORY(lcConfig, "zstat.config", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDb, "zstat.db", QtInfoMsg)
Q_LOGGING_CATEGORY(lcServer, "zstat.server", QtInfoMsg)
Q_LOGGING_CATEGORY(lcActive, "zstat.active", QtInfoMsg)
Q_LOGGING_CATEGORY(lcInvite, "zstat.invite", QtInfoMsg)
Q_LOGGING_CATEGORY(lcExport, "zstat.export", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReports, "zstat.reports", QtInfoMsg)
