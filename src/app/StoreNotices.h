#pragma once

#include "platform/MessageDialog.h"
#include "store/StoreReport.h"

// What the player is told of the preferences file: the shell's handler of
// the store's reports (installed before the store is made), which words
// each report and shows it, application-modal. The store has decided what
// is told and when; every report that reaches this handler is shown. While
// the session ends nothing can show, and a report goes to the log.
class StoreNotices
{
public:
    // Installs the handler.
    static void Install();
    // The dialog for the report.
    static Platform::MessageDialog Dialog(const StoreReport& report);
    static void Show(const StoreReport& report);
};
