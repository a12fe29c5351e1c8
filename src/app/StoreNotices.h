#pragma once

#include "platform/MessageDialog.h"
#include "store/StoreReport.h"

#include <optional>

// What the player is told of the preferences file: the shell's handler of
// the store's reports (installed before the store is made), which words
// each report and shows it, application-modal. Said once a run: that
// changes are kept for later, that kept changes were lost. A lock met during
// the run is not told while the changes it holds back are kept: such locks
// pass (a backup, a sync), and the player hears of it only if the changes
// are lost. While the session ends nothing can show, and a report goes to
// the log.
class StoreNotices
{
public:
    // Installs the handler; a new run has said nothing yet.
    static void Install();
    // The dialog for the report; none when nothing is to be said.
    static std::optional<Platform::MessageDialog> Dialog(const StoreReport& report);
    static void Show(const StoreReport& report);
    // Forgets what this run has said (a new run in the same process: tests).
    static void Reset();
};
