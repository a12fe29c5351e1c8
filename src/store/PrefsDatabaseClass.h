#pragma once

#include "store/FileReachClass.h"
#include "store/KeptLandingClass.h"
#include "store/PrefValues.h"
#include "store/PrefsFileClass.h"
#include "store/SavedGameRow.h"
#include "store/StatClass.h"
#include "store/StoreRead.h"
#include "store/StoreReadsClass.h"
#include "store/StoreReport.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

// The preferences database: one SQLite file holding the preferences, the
// statistics, the saved game and card size of each game, the winnable-deal
// lists and the upload queue. The only code of the program that issues SQL.
// Every value reaches SQL as a bound parameter.
//
// The front of the store's parts, which its callers use; it only hands each
// call to the part that owns it: the file (PrefsFileClass: opening,
// checking, the rescue of a damaged file, the waits for another program's
// lock), whether it can be reached and what the player hears of it
// (FileReachClass), the writes, whether each changes anything, and those
// kept for the file (KeptLandingClass), the reads with what the run knows of
// the file (StoreReadsClass, KnownRowsClass), and one unit a table holding
// its statements (PrefsTable, StatsTable, SaveGameTable, CardSizesTable,
// WinnableGamesTable, UnsyncedWinnableGamesTable).
//
// Every write is one transaction, committed (and so in the file) when the
// call returns, or rolled back whole on failure. A write returns true when
// its change is made for the run: in the file, or kept for it (see below),
// or in the copy of a run that was told its changes are not kept. A saved
// game is the exception: SetSaveGame is true only when the game is in the
// file.
//
// When the file cannot take a write for a while (another program holds it
// past the lock wait, the disk is full, the file or its folder became
// read-only or cannot be opened, the system failed a write), the write is
// kept, under what it writes: a later write of the same thing replaces it,
// and the file is held (FileReachClass): later statements try it once
// without waiting. Reads see what is kept first, then the file. Everything
// kept goes to the file in one transaction together with the next write
// that reaches it, with a save, by itself every couple of seconds, and at
// Release, which waits once more (the quit's own wait) for the player's
// changes; kept changes of the player's that never land are reported once,
// as lost, with what they were.
//
// The store remembers what this run last read from or wrote to the file
// (KnownRowsClass, held by the reads). A change of the player's that gives
// a thing the value its row in the file holds, as the program reads it
// ("#0e1c2a" and the colour 0x0E1C2A, "true" and True), changes nothing
// (KeptLandingClass judges it): it neither waits for the file nor is kept.
// That row is read without waiting; when it cannot be read now, the change
// is made (kept for the file): what the run last read may no longer be what
// the file holds. The program's own writes (a value restated as it was
// read, its memory of where windows were) are judged against that memory
// too, and never waited for nor told.
//
// Every read answers as a StoreRead: the value found, or that the file could
// not be read now. A read the file cannot answer now is answered from that
// memory where the run knows the answer, and otherwise is not made: it
// answers Unread, never an empty result taken for the file's. Once the file
// can be read again the views that could not read are asked to fill again
// (SetReadableAgainHandler).
//
// One player action waits at most once for another program's lock (5
// seconds in all, WaitBudgetClass; the pointer shows the program busy
// meanwhile), none while the file is held, and is told at most one notice,
// whatever it reads and writes.
//
// The store decides what the player is told (FileReachClass); it words
// nothing and shows nothing: a report, as a StoreReport, goes to the handler
// the shell installs (SetReportHandler), which says it to the player, once
// the player's action has ended. A failed statement is reported; a read then
// answers Unread, a write false.
//
// A damaged file (SQLite finds damaged pages) is never written: the run goes
// on with an in-memory copy of what could be read, reported once. The file
// is left byte for byte as it is while it cannot be used.
//
// Single instance: Globals::gPrefsDatabase (store/StoreGlobals.h). All calls
// come from the event-loop thread.
class PrefsDatabaseClass
{
public:
    // What opening found; the shell acts on it. See PrefsFileClass.
    using OpenStatus = PrefsFileClass::OpenStatus;

    // Opens the file at FilePath(), or creates it with the schema.
    PrefsDatabaseClass();
    // The same with another file (tests, tools).
    explicit PrefsDatabaseClass(const QString& filePath);
    // Closes quietly when Release was not called.
    ~PrefsDatabaseClass();

    PrefsDatabaseClass(const PrefsDatabaseClass&) = delete;
    PrefsDatabaseClass& operator=(const PrefsDatabaseClass&) = delete;

    // "com.corvane.quintell.prefs" in the generic configuration folder
    // ($XDG_CONFIG_HOME, normally ~/.config).
    static QString FilePath();
    static QString FileName();

    // What opening found. A run that meets a damaged page later reads
    // InMemoryCopy from then on. A file that cannot take writes for a while
    // stays Opened (or Created): see HoldsWrites.
    OpenStatus GetOpenStatus() const { return mFile.Status(); }
    // True while the run has a database (Opened, Created, InMemory or
    // InMemoryCopy), whether or not the file can be reached just now.
    bool IsOpen() const { return mFile.HasDatabase(); }
    // True while the file is held (it does not take writes, or did not
    // answer within a whole wait) or writes are kept for it.
    bool HoldsWrites() const { return mLanding.HoldsWrites(); }
    // How many things are kept for the file.
    int KeptCount() const { return mLanding.PendingCount(); }

    // Where reports go; the shell installs its handler before the store is
    // made. Without one a report is only written to the log. A report is
    // handed over from the event loop once the player's action has ended;
    // the opening's before the constructor returns, the end's before
    // Release returns.
    using ReportHandler = FileReachClass::ReportHandler;
    static void SetReportHandler(ReportHandler handler);
    // Called once the file can be read again after a read that could not
    // reach it went unanswered: the views that show nothing for it fill
    // again.
    static void SetReadableAgainHandler(std::function<void()> handler);

    // How long one player action waits in all for another program's lock
    // on the file: 5 seconds. Tests shorten it.
    static int LockWait();
    static void SetLockWait(int milliseconds);
    // A new player action, with its whole wait again. The event loop starts
    // one whenever it is idle; code that runs without it (tests) calls this.
    void NewAction() { mFile.Budget().NewAction(); }

    // The shut-down step: writes what is kept for the file, waiting what is
    // left of the action's wait also while the file is held (at a logout
    // what is left of its time); what cannot be written and differs from
    // the file is reported as lost, with what it is; every report still to
    // come is handed over (and answered) before it returns; then it closes
    // the database. Safe to call twice; afterwards every call is a silent
    // no-op.
    void Release();

    // ---- preferences (the Prefs table) -------------------------------------
    // Stores value under key, inserting or updating its row with a fresh
    // Timestamp. Values are kept in one text form: Integer as decimal text,
    // Boolean as "True"/"False", Color (QColor) as "#RRGGBB", String as is.
    bool SetPref(const QString& key, const QVariant& value);
    // Stores several preferences as SetPref does, in one transaction: all of
    // them or, on a failure, none. A key named twice stores its last value.
    bool SetPrefs(const QList<std::pair<QString, QVariant>>& prefs);
    // Stores values that read as the program read them already (a default
    // over a key with no row, a value stored in another form): written as
    // SetPrefs does when the file takes them at once, but never waited for
    // nor kept, since they change nothing the player would miss.
    bool RestatePrefs(const QList<std::pair<QString, QVariant>>& prefs);
    // Stores the program's memory of where things were (the windows' places
    // and sizes, the last game chosen, the game finder's tab), in one
    // transaction: written when the file takes it at once, else kept and
    // written with the next write the file takes; never waited for, also
    // not at the quit, and never the subject of a notice. A value that is
    // what the run knows the file holds changes nothing.
    bool RememberPrefs(const QList<std::pair<QString, QVariant>>& prefs);
    // The stored value (a QString for every value SetPref wrote), or an
    // invalid QVariant when the key has no row.
    // A read that cannot be made is not told to the player: the caller shows
    // nothing for it, and the readable-again handler runs once the file can
    // be read.
    StoreRead<QVariant> GetPref(const QString& key);

    // The readers' conversions of a GetPref result. Each gives the fallback
    // when the value is absent or holds no valid value of its type.
    static qint32 PrefToInteger(const QVariant& value, qint32 fallback = 0)
    {
        return PrefValues::ToInteger(value, fallback);
    }
    static bool PrefToBoolean(const QVariant& value, bool fallback = false)
    {
        return PrefValues::ToBoolean(value, fallback);
    }
    static QColor PrefToColor(const QVariant& value, const QColor& fallback)
    {
        return PrefValues::ToColor(value, fallback);
    }
    static QString PrefToText(const QVariant& value) { return PrefValues::ToText(value); } // absent: empty text

    // The winnable-deal service's base address: "WinnableDealServer", or
    // "http://quintell.example" when absent or empty.
    StoreRead<QString> GetWinnableDealServer();

    // ---- statistics, saved games and card sizes ----------------------------
    // Replaces the game's statistics.
    bool SetStats(const QString& game, const StatClass& stat);
    // Applies change to the game's statistics as the file holds them at this
    // moment (all zeros when it has none) and stores the result, in one
    // transaction that holds the file's write lock from the read on: another
    // connection's update in between (a second copy of the program) is added
    // to, never overwritten. While the write is kept, change is applied to
    // the file's row when it lands: it must own what it uses (capture by
    // value). On true, *stored (when given) is the row as the run now holds
    // it; when that cannot be read now, change is applied to *stored as
    // given. On false nothing changed.
    bool UpdateStats(const QString& game, const std::function<void(StatClass&)>& change, StatClass* stored = nullptr);
    // Settles a game in progress: UpdateStats, and the game's saved game
    // (the one the game was resumed from, if any) deleted, in one
    // transaction, so that a game is never counted and still resumable.
    bool SettleGame(const QString& game, const std::function<void(StatClass&)>& change, StatClass* stored = nullptr);
    // The game's statistics; all zeros (and no row made) when it has none.
    StoreRead<StatClass> GetStats(const QString& game);
    // Stores 17 zeros as the game's statistics.
    bool ClearStats(const QString& game);

    // Replaces the game's saved game in the file, in one transaction (with
    // what is kept for the file): a failure keeps the previous one. Never
    // kept for later and never made in a copy in memory: true only when the
    // game is in the file. On false, *why (when given) says why
    // (Outcome::NotMade); the failure is not reported to the handler, since
    // whoever saves asks the player what to do. A null data (QByteArray())
    // does nothing and returns false.
    bool SetSaveGame(const QString& game, const QByteArray& data, qint32 number, bool winnable,
                     StoreReport* why = nullptr);
    // The game's saved game, read without deleting it; std::nullopt when it
    // has none. A read that cannot be made is told to the player, since what
    // they asked for cannot be done. The row stays until a save replaces it
    // or the game is settled.
    StoreRead<std::optional<SavedGameRow>> GetSaveGame(const QString& game);
    bool ClearSaveGame(const QString& game);

    // Card size code 1 small, 2 medium, 3 large. SetCardSize stores nothing
    // for another code; GetCardSize reads 0 when none is stored or the stored
    // code is not 1-3, so the caller uses the game's default size.
    bool SetCardSize(const QString& game, qint32 size);
    StoreRead<qint32> GetCardSize(const QString& game);
    // Stores the size the game is played at as the program's restatement
    // (the play window's closing): nothing when it is what the file holds,
    // as the run knows it (a game with no row is played at its default
    // size, defaultSize), or when a change of the player's waits for the
    // file; else written only if the file takes it at once.
    bool RestateCardSize(const QString& game, qint32 size, qint32 defaultSize);

    // ---- winnable-deal lists and the upload queue --------------------------
    // Queues a won random deal for upload; a deal queued already stays
    // queued once.
    bool AddUnsyncedWinnableGame(const QString& game, qint32 number);
    // The game's queued deal numbers, each once, ascending (rows that hold
    // no valid number are skipped).
    StoreRead<QList<qint32>> GetUnsyncedWinnableGames(const QString& game);
    // Deletes these deals from the game's queue (those that were uploaded),
    // in one transaction; deals queued meanwhile stay.
    bool DeleteUnsyncedWinnableGames(const QString& game, const QList<qint32>& numbers);
    // Adds the numbers as unwon deals in one transaction; a number the game
    // already has keeps its row. On any failure nothing is added.
    bool AddWinnableGames(const QString& game, const QList<qint32>& numbers);
    // One downloaded page: adds the numbers as unwon deals (a number the game
    // already has keeps its row) and stores highestServerID as the game's
    // "HighestServerID-" preference, in one transaction: on any failure
    // neither changes.
    bool AddWinnableGamesPage(const QString& game, const QList<qint32>& numbers, qint32 highestServerID);
    // Empties the queue of every game.
    bool DeleteUnsyncedWinnableGames();
    // How many deals the game's winnable list holds, won or not.
    StoreRead<qint32> GetWinnableGameTotalCount(const QString& game);
    // Adds one deal; won (non-zero) marks it won, also when the game already
    // has it. An add never marks a won deal unwon.
    bool AddWinnableGame(const QString& game, qint32 number, qint32 won);
    // The game's unwon deals, ascending.
    StoreRead<QList<qint32>> GetWinnableGames(const QString& game);
    // True when the game's winnable list holds the deal, won or not.
    StoreRead<bool> IsWinnableGame(const QString& game, qint32 number);
    // How many deals of the game's winnable list are won, and how many not.
    StoreRead<qint32> GetWinnableGameWonCount(const QString& game);
    StoreRead<qint32> GetWinnableGameUnwonCount(const QString& game);
    // Marks the deal won when the game has it; adds nothing otherwise.
    bool MarkWinnableGameAsWon(const QString& game, qint32 number);
    // Marks every won deal of the game unwon again.
    bool ClearWinnableGamesWon(const QString& game);
    // How many deals an upload of the game would send (GetUnsyncedWinnableGames).
    StoreRead<qint32> GetUnsyncedWinnableGameCount(const QString& game);
    bool DeleteUnsyncedWinnableGamesForGame(const QString& game);

private:
    void Construct(const QString& filePath);
    void TellOpening(const PrefsFileClass::Opening& opening);
    // Tries the file while it is held, while writes are kept or while views
    // wait for it (FileReachClass runs it): true while there is more to try.
    bool TryFile();

    PrefsFileClass mFile;
    // Whether the file can be reached, and what the player hears of it.
    FileReachClass mReach{mFile};
    // The reads, with what the run knows of the file.
    StoreReadsClass mReads{mFile, mReach};
    // The writes, and those kept for the file; they hand the reads what is
    // pending over the file.
    KeptLandingClass mLanding{mFile, mReach, mReads};
};
