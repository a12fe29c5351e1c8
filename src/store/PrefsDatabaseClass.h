#pragma once

#include "store/StatClass.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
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
// Every write is committed (and so in the file) when the call returns; a
// write made of several statements is one transaction, rolled back whole on
// failure. A failed statement is reported with the message box
// "Database Error <code>: <message>" at the end of the operation, which then
// returns its empty result (invalid QVariant, 0, empty list, zero record) and,
// for writes, false.
//
// A file that cannot be used as it is (damaged, read-only, in a read-only
// folder, held by another program, on a full disk) is told once, in plain
// words, when opening finds it or when a statement first meets it. The run
// then goes on with an in-memory copy of what could be read: everything
// works, nothing more reaches the file, and no further database message is
// shown. Such a file is never written, repaired or removed.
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
        InMemory,   // the file could not be created: "Error creating preferences." was
                    // shown once, and this run keeps everything in memory, silently
        InMemoryCopy, // the file exists but cannot be used as it is (damaged, read-only,
                      // locked): that was shown once, and this run works on an in-memory
                      // copy of what could be read; the file is left as it was
        OpenFailed, // the file exists but cannot be read at all (no database, its schema
                    // damaged, or held by another program): "Error opening preferences. ..."
                    // (or, for a lock, that the file is in use) was shown; the shell must
                    // end the program with a non-zero exit code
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

    // What opening found. A run that moves to an in-memory copy later (a
    // statement met a lock, a read-only folder or a damaged page) reads
    // InMemoryCopy from then on.
    OpenStatus GetOpenStatus() const { return mOpenStatus; }
    // True while statements can run (Opened, Created, InMemory or InMemoryCopy).
    bool IsOpen() const;

    // How long a statement waits for another program's lock on the file
    // before it fails: 5 seconds. Tests shorten it; it applies to the files
    // opened afterwards.
    static int LockWait();
    static void SetLockWait(int milliseconds);

    // The shut-down step: reports a pending database error, then closes the
    // database. Nothing is written here: every write committed on its own.
    // Safe to call twice; afterwards every call is a silent no-op.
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
    // written; on false nothing changed.
    bool UpdateStats(const QString& game, const std::function<void(StatClass&)>& change,
                     StatClass* stored = nullptr);
    // The game's statistics; all zeros (and no row made) when it has none.
    StatClass GetStats(const QString& game);
    // Stores 17 zeros as the game's statistics.
    bool ClearStats(const QString& game);

    // Replaces the game's saved game in one transaction: a failure keeps the
    // previous one. A null data (QByteArray()) does nothing and returns false.
    bool SetSaveGame(const QString& game, const QByteArray& data, qint32 number, bool winnable);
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

    void Open(const QString& filePath);
    void OpenExisting();
    void Create();
    bool Connect(const QString& databaseName, const QString& options = QString());
    void Disconnect();
    bool CreateSchema();
    // The names of the file's tables and indexes; false when the schema
    // cannot be read.
    bool ReadSchema(QSet<QString>& present);
    void AddMissingSchema(const QSet<QString>& present);
    // The quick check of every page, then a change that is rolled back:
    // whether the file can be read and written as it is. Leaves the file as
    // it was.
    FileProblem CheckFile();
    // Leaves the file (closing it) for an in-memory database with the
    // schema and every row that could be read from the file. False when not
    // even that could be made: no database is open then.
    bool MoveToMemoryCopy();
    void CopyRows(QSqlDatabase& source);
    // The one message about the file, for what opening found (atOpening)
    // or what a statement met later.
    void TellFileProblem(FileProblem problem, bool atOpening);
    QString FileProblemCause(FileProblem problem) const;
    static FileProblem ProblemOf(const QSqlError& error);
    // Makes the schema's tables and indexes, in order, except those named in
    // present; false at the first failure.
    bool RunSchema(const QSet<QString>& present);
    bool CreateInMemory();

    // Prepares sql, binds the values in order and runs it; a failure is kept
    // for the report at the end of the operation.
    bool Run(QSqlQuery& query, const QString& sql, std::initializer_list<QVariant> values = {});
    bool Prepare(QSqlQuery& query, const QString& sql);
    bool RunPrepared(QSqlQuery& query);
    // Takes the write lock at once rather than at the first write, so that
    // a lock held by another program is waited for before anything is done
    // and what the transaction reads cannot change before it writes.
    bool Begin();
    bool Commit();
    void Rollback();
    // Runs statements (which make their queries and return false on a
    // failure) in one transaction: committed when they succeed, rolled back
    // whole otherwise. False when anything failed.
    bool InTransaction(const std::function<bool()>& statements);
    // The upsert of all seventeen statistics, inside the caller's operation.
    bool WriteStats(const QString& game, const StatClass& stat);

    // A whole write operation of one statement: false while no database is
    // open; a failure is reported before it returns.
    bool Write(const QString& sql, std::initializer_list<QVariant> values = {});
    // Runs a query and gives its first row to read: true when there was one.
    // Any failure is kept for the report.
    bool ReadRow(const QString& sql, std::initializer_list<QVariant> values,
                 const std::function<void(const QSqlQuery&)>& read);
    // The same for every row of the query.
    void ReadRows(const QString& sql, std::initializer_list<QVariant> values,
                  const std::function<void(const QSqlQuery&)>& read);
    // Adds the numbers as unwon deals of the game (a number the game already
    // has keeps its row), inside the caller's transaction.
    bool InsertUnwonDeals(const QString& game, const QList<qint32>& numbers);
    void NoteError(const QSqlError& error);
    // The database error report at the end of an operation: a kept error
    // that says the file cannot be used is told once and the run moves to an
    // in-memory copy; any other is shown as "Database Error ...". Nothing is
    // shown once the file problem has been told. Clears the kept error.
    void ReportError();

    qint32 Count(const QString& sql, const QString& game);
    QList<qint32> NumberColumn(const QString& sql, const QString& game);

    QSqlDatabase mDB;
    QString mFilePath;
    QString mConnectionName;
    OpenStatus mOpenStatus = OpenStatus::Unopened;
    QSqlError mError;    // first failure of the running operation
    bool mQuiet = false; // the file's problem has been told: no further message this run
};
