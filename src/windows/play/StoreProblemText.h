#pragma once

#include "store/StoreReport.h"

#include <QString>

// How the program words a problem of its preferences file for the player:
// the sentence that says why, and what can be done about it. The store
// reports causes (StoreReport) and words nothing; these words belong to the
// play window's questions about a game that could not be saved, and the
// shell's notices of the store's reports (app/StoreNotices) say their
// causes in the same words.
class StoreProblemText
{
public:
    // Why, in one sentence naming the file: "The disk that holds "…" is
    // full.", or "Database Error <code>: <message>" for a failed statement.
    static QString Cause(const StoreReport& report);
    // The same, ended by a full stop where it has none ("Database Error
    // <code>: <message>."), for a cause that more sentences follow.
    static QString Sentence(const StoreReport& report);

    // What the player can do about it before trying again; empty when
    // there is nothing to do (a damaged file, a failed statement).
    static QString Remedy(const StoreReport& report);
};
