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
        Replaced,          // another file was put at the path while the program ran (renamed or copied
                           // over it) without the player's tables
        NotAFile,          // a folder stands at the file's path
        Unreadable,        // the file may not be read (its permissions keep the player out)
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
        Healed,       // the file was damaged (Damaged, or NotADatabase when nothing of it could be
                      // read), or another program's database stood at its path (Replaced): it is
                      // kept aside as it was (keptAt), and a whole file with what could be read and
                      // the run's own settings and changes is in its place
        HealLater,    // the file is damaged, and a whole one cannot be put in its place now (kind says
                      // why: a read-only folder, a full disk, ...): the run works on a copy of what
                      // could be read, keeps its changes, and heals the file as soon as it can
    };

    // MadeAgain: what the file held that is gone with it; the preferences
    // and card sizes it lost are made again from what the run knows
    // (settingsMade). Healed and HealLater: what of the damaged file could
    // not be read (whole), and is not known to the run either; nothingRead
    // names those of which nothing at all could be read.
    struct Gone
    {
        bool settingsMade = false; // MadeAgain: the preferences or card sizes are made again
        bool preferences = false;
        bool cardSizes = false;
        bool statistics = false;
        bool savedGames = false;
        bool winnableDeals = false; // the lists of winnable deals
        bool unsentDeals = false;   // the won deals waiting to be sent to the server

        bool IsEmpty() const
        {
            return !preferences && !cardSizes && !statistics && !savedGames && !winnableDeals && !unsentDeals;
        }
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
    Gone nothingRead;
    // Healed and HealLater: where the damaged file is kept, beside the new
    // one, byte for byte as it was found, and what was found: Damaged, or
    // NotADatabase when nothing of it could be read as a database.
    QString keptAt;
    Kind damage = Kind::Damaged;
    // Healed: the file holds this notice until the player has answered it
    // (OwedNotice), so that a start after a kill tells it.
    bool owed = false;
    // NotKept of a damaged file: it was damaged again after each heal this
    // run allows (the disk may be failing), so the run keeps to a copy.
    bool damagedAgain = false;
};
