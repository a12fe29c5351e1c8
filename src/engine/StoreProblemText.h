#pragma once

#include "platform/MessageDialog.h"
#include "store/StoreReport.h"

#include <QString>

// How the program words a problem of its preferences file for the player:
// the sentence that says why (shared by the shell's notices and the
// questions about saving a game), and the question asked when a game in
// progress could not be saved.
class StoreProblemText
{
public:
    // Why, in one sentence naming the file: "The disk that holds "…" is
    // full.", or "Database Error <code>: <message>" for a failed statement.
    static QString Cause(const StoreReport& report);

    // What the player can do about it before trying again; empty when
    // trying again cannot help (a damaged file, a failed statement).
    static QString Remedy(const StoreReport& report);
    static bool CanRetry(const StoreReport& report) { return !Remedy(report).isEmpty(); }

    // The question after a failed save of the game named game. When trying
    // again can help: "Try Again" (the action), the alternate (which gives
    // the game up: "Lose" when the window closes, "Don't Save" before
    // another game) and "Cancel" (keeps the game, the default). Else the
    // action gives the game up, and Cancel keeps it. consequence says what
    // giving it up does.
    static Platform::MessageDialog SaveFailed(const QString& game, const StoreReport& why,
                                              const QString& alternateText, const QString& consequence);
};
