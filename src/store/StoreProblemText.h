#pragma once

#include "store/StoreReport.h"

#include <QString>

// How the program words a problem of its preferences file for the player:
// the sentence that says why, and what can be done about it (shared by the
// shell's notices and the play window's questions about saving a game).
class StoreProblemText
{
public:
    // Why, in one sentence naming the file: "The disk that holds "…" is
    // full.", or "Database Error <code>: <message>" for a failed statement.
    static QString Cause(const StoreReport& report);

    // What the player can do about it before trying again; empty when
    // there is nothing to do (a damaged file, a failed statement).
    static QString Remedy(const StoreReport& report);
};
