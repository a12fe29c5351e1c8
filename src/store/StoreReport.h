#pragma once

#include <QString>

// A problem of the preferences file as the store reports it: what went
// wrong, with which file, SQLite's own code and text, and what became of the
// changes. The store decides what the player is told and when (once, not
// for a passing lock, one notice an action); it words nothing: the
// application shell turns each report it gets into what the player reads
// (and a question about saving a game words the reason a save failed from
// the report that save returned).
struct StoreReport
{
    enum class Kind {
        Statement,      // a statement failed for a reason of its own (code, text)
        NotADatabase,   // the file cannot be read as a preferences file at all
        CannotCreate,   // no file could be made
        Damaged,        // SQLite found damaged pages
        ReadOnlyFile,   // the file cannot be written
        ReadOnlyFolder, // the folder that holds it cannot be written (SQLite's journal goes there)
        Locked,         // another program held the file past the wait
        Full,           // the disk is full
        DiskError,      // the system failed a read or a write
    };

    enum class Outcome {
        Quit,         // the program cannot run on this file: it ends after the report
        NotKept,      // the run goes on with a copy in memory: nothing it changes reaches the file
        KeptForLater, // changes are kept and written as soon as the file takes them again
        Lost,         // changes kept for later could not be written before the end
        NotMade,      // the one change asked for was not made (a failed save, a failed statement)
        NotRead,      // a read could not reach the file (it waited, then gave up): nothing was answered
    };

    Kind kind = Kind::Statement;
    Outcome outcome = Outcome::NotMade;
    bool atOpening = false; // found while opening the file, before the run began
    QString file;           // the preferences file's absolute path
    QString code;           // SQLite's result code, when a statement gave one
    QString text;           // SQLite's message, when a statement gave one
    // NotRead: changes the run made are kept for the file (it took none of
    // them yet), so they are not lost although the read failed.
    bool changesKept = false;
};
