#pragma once

#include "store/StatClass.h"
#include "store/StoreReport.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>

class QSqlQuery;

// The preferences database: one SQLite file holding the preferences, the
// statistics, the saved game and card size of each game, the winnable-deal
// lists and the upload queue. The only code of the program that issues SQL.
// Every value reaches SQL as a bound parameter.
//
// Every write is one transaction, committed (and so in the file) when the
// call returns, or rolled back whole on failure. A write returns true when
// its change is made for the run: in the file, or kept for it while writes
// are held (see below), or in the copy of a run that was told its changes
// are not kept. A saved game is the exception: SetSaveGame is true only
// when the game is in the file.
//
// The store words nothing and shows nothing: a problem is handed, as a
// StoreReport, to the handler the shell installs (SetReportHandler), which
// says it to the player. A failed statement is reported at the end of the
// operation, which then returns its empty result (invalid QVariant, 0, empty
// list, zero record) and, for writes, false.
//
// When the file cannot take a write for a while (another program holds it
// past the lock wait, the disk is full, the file or its folder became
// read-only, the system failed a write), the store keeps the file: from then
// on the run reads from a copy in memory of what the file held, each write
// changes that copy and is kept; before each later write, at a save and at
// Release, everything kept is tried again on the file in one transaction, and
// once it lands the copy goes and the run is back on the file. Between writes
// the try waits only briefly for a lock, so that the windows never freeze;
// a save and Release wait the whole lock wait (at a logout, what is left of
// its time). Kept changes that never land are reported once, as lost.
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
    // What opening found; the shell acts on it.
    enum class OpenStatus {
        Opened,     // an existing file is connected (missing tables were added)
        Created,    // a new file was made with the whole schema
        InMemory,   // the file could not be created (reported once, CannotCreate): this
                    // run keeps everything in memory
        InMemoryCopy, // the file is damaged (reported once, Damaged): this run works on an
                      // in-memory copy of what could be read; the file is left as it was
        OpenFailed, // the file exists but cannot be read at all (no database, its schema
                    // damaged, or held by another program so that not even reading is
                    // possible): reported with Outcome::Quit; the shell must end the
                    // program with a non-zero exit code
        Unopened,   // no database at all (not even in memory); every call is a silent no-op
    };

    // One queued won deal with the row that holds it, so that exactly the
    // uploaded rows can be deleted afterwards.
    struct UnsyncedWinnableGame
    {
        qint64 mRowId = 0;
        qint32 mNumber = 0;
    };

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
    OpenStatus GetOpenStatus() const { return mOpenStatus; }
    // True while statements can run (Opened, Created, InMemory or InMemoryCopy).
    bool IsOpen() const;
    // True while the file cannot take writes and the run reads from its copy
    // in memory, keeping each write for the file.
    bool HoldsWrites() const;

    // Where reports go; the shell installs its handler before the store is
    // made. Without one a report is only written to the log.
    using ReportHandler = std::function<void(const StoreReport&)>;
    static void SetReportHandler(ReportHandler handler);

    // How long a statement waits for another program's lock on the file
    // before it fails: 5 seconds. Tests shorten it; it applies to the files
    // opened afterwards.
    static int LockWait();
    static void SetLockWait(int milliseconds);

    // The shut-down step: reports a pending database error, writes what is
    // kept for the file (waiting the whole lock wait, at a logout what is
    // left of its time; what cannot be written is reported as lost), then
    // closes the database. Safe to call twice; afterwards every call is a
    // silent no-op.
    void Release();

    // ---- preferences (the Prefs table) -------------------------------------
    // Stores value under key, inserting or updating its row with a fresh
    // Timestamp. Values are kept in one text form: Integer as decimal text,
    // Boolean as "True"/"False", Color (QColor) as "#RRGGBB", String as is.
    bool SetPref(const QString& key, const QVariant& value);
    // Stores several preferences as SetPref does, in one transaction: all of
    // them or, on a failure, none.
    bool SetPrefs(const QList<std::pair<QString, QVariant>>& prefs);
    // The stored value (a QString for every value SetPref wrote), or an
    // invalid QVariant when the key has no row.
    QVariant GetPref(const QString& key);
    // The same, telling a failed read (reported as above; *failed = true) from
    // a key that has no row (invalid value, *failed = false).
    QVariant GetPref(const QString& key, bool* failed);

    // The readers' conversions of a GetPref result. Each gives the fallback
    // when the value is absent or holds no valid value of its type.
    static qint32 PrefToInteger(const QVariant& value, qint32 fallback = 0);
    static bool PrefToBoolean(const QVariant& value, bool fallback = false);
    static QColor PrefToColor(const QVariant& value, const QColor& fallback);
    static QString PrefToText(const QVariant& value); // absent: empty text

    // The winnable-deal service's base address: "WinnableDealServer", or
    // "http://quintell.example" when absent or empty.
    QString GetWinnableDealServer();

    // ---- statistics, saved games and card sizes ----------------------------
    // Replaces the game's statistics.
    bool SetStats(const QString& game, const StatClass& stat);
    // Applies change to the game's statistics as the file holds them at this
    // moment (all zeros when it has none) and stores the result, in one
    // transaction that holds the file's write lock from the read on: another
    // connection's update in between (a second copy of the program) is added
    // to, never overwritten. On true, *stored (when given) is the row as
    // written; on false nothing changed. While writes are held, change is
    // kept and applied again to the file's row when they land: it must own
    // what it uses (capture by value).
    bool UpdateStats(const QString& game, const std::function<void(StatClass&)>& change,
                     StatClass* stored = nullptr);
    // The game's statistics; all zeros (and no row made) when it has none.
    StatClass GetStats(const QString& game);
    // Stores 17 zeros as the game's statistics.
    bool ClearStats(const QString& game);

    // Replaces the game's saved game in the file, in one transaction: a
    // failure keeps the previous one. Never kept for later and never made in
    // a copy in memory: true only when the game is in the file. On false,
    // *why (when given) says why (Outcome::NotMade); the failure is not
    // reported to the handler, since whoever saves asks the player what to do.
    // A null data (QByteArray()) does nothing and returns false.
    bool SetSaveGame(const QString& game, const QByteArray& data, qint32 number, bool winnable,
                     StoreReport* why = nullptr);
    // Reads the game's saved game without deleting it: true when there is
    // one. Before reading: data empty, savedAt invalid, number 0 (winnable is
    // left as passed). Delete it with ClearSaveGame once the table has
    // restored it.
    bool GetSaveGame(const QString& game, QByteArray& data, QDateTime& savedAt, qint32& number,
                     bool& winnable);
    bool ClearSaveGame(const QString& game);

    // Card size code 1 small, 2 medium, 3 large. SetCardSize stores nothing
    // for another code; GetCardSize gives 0 when none is stored or the stored
    // code is not 1-3, so the caller uses the game's default size.
    bool SetCardSize(const QString& game, qint32 size);
    qint32 GetCardSize(const QString& game);

    // ---- winnable-deal lists and the upload queue --------------------------
    // Queues a won random deal for upload.
    bool AddUnsyncedWinnableGame(const QString& game, qint32 number);
    // The game's queued deal numbers (rows that hold no valid number are
    // skipped).
    QList<qint32> GetUnsyncedWinnableGames(const QString& game);
    // The same with the row of each, for DeleteUnsyncedWinnableGameRows.
    QList<UnsyncedWinnableGame> GetUnsyncedWinnableGameRows(const QString& game);
    // Deletes exactly these queue rows (those that were uploaded), in one
    // transaction; deals queued meanwhile stay.
    bool DeleteUnsyncedWinnableGameRows(const QList<qint64>& rowIds);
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
    qint32 GetWinnableGameTotalCount(const QString& game);
    // Adds one deal; won (non-zero) marks it won, also when the game already
    // has it. An add never marks a won deal unwon.
    bool AddWinnableGame(const QString& game, qint32 number, qint32 won);
    // The game's unwon deals, ascending.
    QList<qint32> GetWinnableGames(const QString& game);
    // True when the game's winnable list holds the deal, won or not.
    bool IsWinnableGame(const QString& game, qint32 number);
    qint32 GetWinnableGameWonCount(const QString& game);
    qint32 GetWinnableGameUnwonCount(const QString& game);
    // Marks the deal won when the game has it; adds nothing otherwise.
    bool MarkWinnableGameAsWon(const QString& game, qint32 number);
    // Marks every won deal of the game unwon again.
    bool ClearWinnableGamesWon(const QString& game);
    qint32 GetUnsyncedWinnableGameCount(const QString& game);
    bool DeleteUnsyncedWinnableGamesForGame(const QString& game);

private:
    // What keeps a file from being used as it is.
    enum class FileProblem { None, Damaged, ReadOnly, Locked, Full, DiskError };
    // The statements of one write, run on the file or on the copy in memory
    // (and kept, to run on the file later). They make their queries on the
    // database they are given and return false at a failure.
    using Statements = std::function<bool(QSqlDatabase&)>;

    void Open(const QString& filePath);
    void OpenExisting();
    void Create();
    bool Connect(const QString& databaseName, const QString& options = QString());
    static void Close(QSqlDatabase& db);
    void Disconnect();
    bool CreateSchema(QSqlDatabase& db);
    // The names of the file's tables and indexes; false when the schema
    // cannot be read.
    bool ReadSchema(QSet<QString>& present);
    void AddMissingSchema(const QSet<QString>& present);
    // The quick check of every page, then a change that is rolled back:
    // whether the file can be read and written as it is. Leaves the file as
    // it was.
    FileProblem CheckFile();
    // Leaves the file for good: the run goes on with an in-memory database
    // holding the schema and every row that could be read from the file
    // (while writes are held, the copy they already read from). False when
    // not even that could be made: no database is open then.
    // *readable (when given) tells whether the file could be read at all.
    bool MoveToMemoryCopy(bool* readable = nullptr);
    // Opens a read-only connection to the file for the copy, as plainly as
    // SQLite allows: the file as it is, else as a file nobody writes (a
    // file in WAL mode in a read-only folder).
    bool OpenForCopy(QSqlDatabase& source, const QString& name) const;
    // Fills the in-memory database with the copied tables' rows that the
    // file's pages still hold. False when the file is no database (its first
    // page is not there whole).
    bool LoadSalvaged(QSqlDatabase& memory) const;
    // Copies every row that can be read; false when some could not be.
    static bool CopyRows(QSqlDatabase& source, QSqlDatabase& target);
    // Starts holding writes: the file stays connected, reads go to a copy in
    // memory of what it holds. False when no copy could be made.
    bool HoldWrites(FileProblem problem, bool atOpening);
    // Writes what is held, then also (when given), to the file in one
    // transaction, waiting at most wait ms for a lock. On success the copy
    // goes and the run is on the file again. A damaged file ends holding in
    // a copy for good.
    bool WriteHeld(int wait, const Statements* also = nullptr);
    bool ReopenFile();
    void StopHolding();
    // Sets how long statements on db wait for a lock.
    static void SetWait(QSqlDatabase& db, int milliseconds);
    // wanted, cut to what is left of a logout's time.
    static int WaitNow(int wanted);

    StoreReport MakeReport(StoreReport::Kind kind, StoreReport::Outcome outcome, bool atOpening,
                           const QSqlError& error = QSqlError()) const;
    StoreReport::Kind KindOf(FileProblem problem) const;
    void Report(const StoreReport& report);
    static FileProblem ProblemOf(const QSqlError& error);
    // Makes the schema's tables and indexes, in order, except those named in
    // present; false at the first failure.
    bool RunSchema(QSqlDatabase& db, const QSet<QString>& present);
    bool CreateInMemory();

    // Prepares sql, binds the values in order and runs it; a failure is kept
    // for the report at the end of the operation.
    bool Run(QSqlQuery& query, const QString& sql, const QVariantList& values = {});
    bool Prepare(QSqlQuery& query, const QString& sql);
    bool RunPrepared(QSqlQuery& query);
    // Takes the write lock at once rather than at the first write, so that
    // a lock held by another program is waited for before anything is done
    // and what the transaction reads cannot change before it writes.
    bool Begin(QSqlDatabase& db);
    bool Commit(QSqlDatabase& db);
    static void Rollback(QSqlDatabase& db);
    // Runs statements on db in one transaction: committed when they
    // succeed, rolled back whole otherwise. False when anything failed.
    bool InTransaction(QSqlDatabase& db, const Statements& statements);
    // The upsert of all seventeen statistics, inside the caller's operation.
    bool WriteStats(QSqlDatabase& db, const QString& game, const StatClass& stat);

    // A whole write operation: false while no database is open. On the file
    // it is one transaction; while writes are held it changes the copy and
    // is kept. A failure is reported before it returns.
    bool Apply(const Statements& statements);
    // A whole write operation of one statement.
    bool Write(const QString& sql, const QVariantList& values = {});
    // Runs a query and gives its first row to read: true when there was one.
    // Any failure is kept for the report.
    bool ReadRow(QSqlDatabase& db, const QString& sql, const QVariantList& values,
                 const std::function<void(const QSqlQuery&)>& read);
    bool ReadRow(const QString& sql, const QVariantList& values, const std::function<void(const QSqlQuery&)>& read);
    // The same for every row of the query.
    void ReadRows(const QString& sql, const QVariantList& values, const std::function<void(const QSqlQuery&)>& read);
    // Adds the numbers as unwon deals of the game (a number the game already
    // has keeps its row), inside the caller's transaction.
    bool InsertUnwonDeals(QSqlDatabase& db, const QString& game, const QList<qint32>& numbers);
    void NoteError(const QSqlError& error);
    // The database error report at the end of an operation: a damaged file
    // is left for a copy in memory and reported once; a lock, a full disk or
    // a read-only file met by a read only fails the read; any other failure
    // is reported as a failed statement. Nothing is reported once the file
    // has been left for a copy. Clears the kept error.
    void ReportError();

    qint32 Count(const QString& sql, const QString& game);
    QList<qint32> NumberColumn(const QString& sql, const QString& game);

    QSqlDatabase mDB;   // where statements run: the file, or a database in memory
    QSqlDatabase mFile; // while writes are held: the file (mDB is then its copy)
    QList<Statements> mHeld; // the writes kept for the file, in order
    FileProblem mHeldProblem = FileProblem::None; // why they are held
    QElapsedTimer mLastTry;  // when an ordinary write last tried the file for them
    StoreReport::Kind mCopyKind = StoreReport::Kind::Damaged; // why the run is on a copy
    QString mFilePath;
    QString mConnectionName;
    OpenStatus mOpenStatus = OpenStatus::Unopened;
    QSqlError mError;    // first failure of the running operation
    bool mQuiet = false; // the file has been left for a copy: nothing more is reported
};
