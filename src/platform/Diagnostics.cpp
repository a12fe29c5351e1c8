#include "platform/Diagnostics.h"

// Each category shows warnings and worse by default, while info stays off.
Q_LOGGING_CATEGORY(lcSheets, "quintell.sheets", QtWarningMsg)
Q_LOGGING_CATEGORY(lcGames, "quintell.games", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStore, "quintell.store", QtWarningMsg)
