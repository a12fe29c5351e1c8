#pragma once

#include <QString>
#include <QStringList>

// A problem of the preferences file as the store reports it: what went
// wrong, with which file, SQLite's own code and text, and what became of the
// changes. The store decides what the player is told and when (see
// FileReachClass); it words nothing: the application shell turns each
// report it gets into what the player reads (and a question about saving a
// game words the reason a save failed from the report that save returned).
struct StoreReport
{
    enum class Kind {
        Statement,         // a statement failed for a reason of its own (code, text)
        NotADatabase,      // the file cannot be read as a preferences file at all
        CannotCreate,      // no file could be made
        Damaged,           // SQLite found damaged pages
        ReadOnlyFile,      // the file cannot be written
        ReadOnlyFolder,    // the folder that holds it cannot be written (SQLite's journal goes there)
        FolderUnreachable, // the folder that holds it cannot be opened
        Locked,            // another program held the file past the wait
        Full,              // the disk is full
        DiskError,         // the system failed a read or a write
        Removed,           // the file was removed while the program ran
        Emptied,           // the file lost every table while the program ran (cut to 0 bytes, say)
        PartRemoved,       // the file lost some of its tables while the program ran
        BrokenLink,        // the file's path is a symbolic link to a place that does not exist
    };

    enum class Outcome {
        Quit,         // the program cannot run on this file: it ends after the report
        NotKept,      // the run goes on with a copy in memory: nothing it changes reaches the file
        KeptForLater, // changes are kept and written as soon as the file takes them again
        Lost,         // changes kept for later could not be written before the end
        NotMade,      // the one change asked for was not made (a failed save, a failed statement)
        NotRead,      // a read could not reach the file: what the player asked for was not done
        Waited,       // a whole wait for another program's lock ran out: until it lets go, what
                      // cannot be read shows blank and changes are kept
        MadeAgain,    // the file was made again whole: it holds the settings the run knows and
                      // its changes from then on, and nothing else of what it held
    };

    // MadeAgain: what the file held that is gone with it. The preferences
    // (and card sizes) are made again from what the run knows; the rest is
    // gone for good.
    struct Gone
    {
        bool preferences = false;
        bool statistics = false;
        bool savedGames = false;
        bool winnableDeals = false;
    };

    // Lost: what of the run's changes the file does not hold.
    struct Unwritten
    {
        bool preferences = false; // preferences, card sizes or window places
        // Games given up or finished whose saved game is still in the file:
        // each comes back the next time it is played, and is not counted.
        QStringList savedGamesKept;
        // Other games whose statistics changed.
        QStringList statistics;
        bool winnableDeals = false; // the winnable-deal lists or the upload queue

        bool IsEmpty() const
        {
            return !preferences && savedGamesKept.isEmpty() && statistics.isEmpty() && !winnableDeals;
        }
    };

    Kind kind = Kind::Statement;
    Outcome outcome = Outcome::NotMade;
    bool atOpening = false; // found while opening the file, before the run began
    QString file;           // the preferences file's absolute path
    QString code;           // SQLite's result code, when a statement gave one
    QString text;           // SQLite's message, when a statement gave one
    // Whether the same step may succeed once the player has done something
    // about the problem (the question of a failed save offers Try Again).
    bool canRetry = false;
    // NotRead: changes the run made are kept for the file (it took none of
    // them yet), so they are not lost although the read failed.
    bool changesKept = false;
    // NotRead: the read's whole wait ran out, the first of the run (Waited
    // says no more): until the other program lets go, what cannot be read
    // shows blank and changes are kept.
    bool heldFromNow = false;
    // Locked: whether the action waited for the lock before giving up (else
    // the file was held from an earlier action, and nothing waited).
    bool waited = false;
    Unwritten unwritten;
    Gone gone;
};
