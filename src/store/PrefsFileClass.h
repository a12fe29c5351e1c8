#pragma once

#include "store/StoreReport.h"
#include "store/WaitBudgetClass.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>

class QSqlQuery;

// The preferences file itself, for the store (PrefsDatabaseClass): its one
// connection, opening it or creating it with the schema, the check of its
// pages and of whether it takes writes, the rescue of a damaged file into a
// copy in memory and its healing (the damaged file kept aside as it is, a
// whole one made from the copy in its place), SQLite's failures sorted into
// the problems the store acts on, and the waits for another program's lock
// (WaitBudgetClass).
//
// It tells nothing to anyone: every call returns what happened (a failed
// statement returns SQLite's error), and the store decides what the player
// hears of it.
class PrefsFileClass
{
public:
    // What opening found.
    enum class OpenStatus {
        Opened,       // an existing file is connected (missing tables are added when it takes writes),
                      // or one in a folder that cannot be opened now will be
        Created,      // a new file was made with the whole schema
        InMemory,     // the file could not be created: the run keeps everything in memory
        InMemoryCopy, // the file cannot be read as usual, or is damaged and still to be healed
                      // (HealPending: the store heals it): the run works on an in-memory copy of
                      // what could be read; the file is left as it was
        OpenFailed,   // the file exists but cannot be read at all: the program must end
        Unopened,     // no database at all; every call is a silent no-op
    };

    // What keeps the file from being used as it is.
    enum class Problem { None, Damaged, ReadOnly, Locked, Full, DiskError, Unreadable };

    // What opening found, and why it is not simply Opened or Created.
    struct Opening
    {
        OpenStatus status = OpenStatus::Unopened;
        // Opened: why the file does not take writes now (None: it does, or
        // another program holds its write lock just now, which is no
        // problem until a write has waited for it); DiskError with no
        // connection for a folder that cannot be opened (nothing is read).
        // InMemoryCopy: why the file itself cannot be used (Damaged, or
        // ReadOnly for one that cannot be read as usual in its folder).
        // What stands at the path is not the program's (another program's
        // database) counts as Damaged: it is kept aside as a damaged file
        // is.
        // OpenFailed: what the player is told: Locked, ReadOnly,
        // Unreadable (the file may not be read), DiskError (a folder at the
        // path, or the system failed the read), or Damaged for a file that
        // cannot be read although SQLite could copy nothing of it.
        Problem problem = Problem::None;
        QSqlError error;
        // The file was found damaged (FoundDamage): the run is on a copy
        // with the heal pending.
        bool damaged = false;
    };

    // The statements of one write, run on the database they are given; the
    // first failure, or no error.
    using Statements = std::function<QSqlError(QSqlDatabase&)>;

    PrefsFileClass() = default;
    ~PrefsFileClass();
    PrefsFileClass(const PrefsFileClass&) = delete;
    PrefsFileClass& operator=(const PrefsFileClass&) = delete;

    // Opens the file at filePath, or creates it with the schema.
    Opening Open(const QString& filePath);
    // Closes the connection for good: afterwards nothing is open.
    void Close();

    OpenStatus Status() const { return mStatus; }
    // True while the run is on the file itself (Opened or Created), whether
    // or not its connection is open just now.
    bool OnFile() const { return mStatus == OpenStatus::Opened || mStatus == OpenStatus::Created; }
    // True while the run has a database at all (on the file, or a copy in
    // memory).
    bool HasDatabase() const
    {
        return OnFile() || mStatus == OpenStatus::InMemory || mStatus == OpenStatus::InMemoryCopy;
    }
    // True while the connection is open and statements can run.
    bool Connected() const;
    QString FilePath() const { return mFilePath; }

    // A file that cannot be written was opened for reading only, and SQLite
    // keeps it so: one made writable again needs a new connection. Closes
    // the connection and opens it again on what is at the path now (a file
    // removed from under the run is made again whole, with the schema and
    // what the store refills, as at a first start; one put in its place
    // without the player's tables is made whole as an emptied one is); the
    // error when it cannot be opened (the connection then stays closed until
    // the next try).
    QSqlError Reconnect();

    // ---- a file that lost its tables while the run had it ---------------------
    // What the file lost: it was removed from under the run (Removed: made
    // again whole at its path), emptied (Emptied: none of the player's tables
    // is left, as in a file cut to 0 bytes or another empty database put in
    // its place), or some of the player's tables were taken out of it
    // (PartRemoved); and which of the player's tables
    // (StoreSchema::PlayerTables) are gone with what they held.
    struct Loss
    {
        StoreReport::Kind kind = StoreReport::Kind::Removed;
        QSet<QString> tables;
    };
    // What the player's tables a file lost are filled with again (the
    // settings the run knows), written in the one transaction that makes
    // them, and what runs once they are made: the store installs both.
    struct Remake
    {
        std::function<QSqlError(QSqlDatabase&, const QSet<QString>& lost)> refill;
        std::function<void(const Loss&)> made;
    };
    void SetRemake(Remake remake) { mRemake = std::move(remake); }
    // Whether the file the run had is gone from its path (removed while the
    // run had it): its folder can be searched and no file is there (or the
    // path is a symbolic link to a file that is not there, in a folder that
    // is).
    bool Removed() const;
    // Whether the path is a symbolic link to a place that does not exist: a
    // file that is not there in a folder that is not there either. Nothing is
    // made through it.
    bool IsBrokenLink() const;
    // Whether the file's folder is there but cannot be searched now: it
    // hides whether the file is there.
    bool FolderHidesFile() const;
    // The quit: a file removed from under the run, or one that lost the
    // player's tables, is made whole again now, rather than left for the
    // next start to take for a first run. Never waits for another program's
    // lock.
    QSqlError MakeWholeIfLost();

    // ---- waiting for another program's lock ---------------------------------
    WaitBudgetClass& Budget() { return mBudget; }
    // True while a statement waits for a lock: no other may run on this
    // connection now.
    bool InWait() const { return mBudget.Waiting(); }
    // A quit asked for while a statement waited is held back; the store
    // passes it on to the event loop once it is done with what it does and
    // its notices are shown.
    void PassOnDeferredQuit();

    // ---- statements -----------------------------------------------------------------
    // Runs statements on the database in one transaction, committed when
    // they succeed, rolled back whole otherwise. On the file, tables the
    // file lacks are made first. The failure, or no error.
    QSqlError InTransaction(const Statements& statements);
    // Prepares sql, binds the values in order and runs it.
    QSqlError Run(QSqlQuery& query, const QString& sql, const QVariantList& values = {});
    QSqlError Prepare(QSqlQuery& query, const QString& sql);
    QSqlError Exec(QSqlQuery& query);
    // Runs a query and hands its first row to read; *found tells whether
    // there was one.
    QSqlError ReadRow(const QString& sql, const QVariantList& values, const std::function<void(const QSqlQuery&)>& read,
                      bool* found = nullptr);
    QSqlError ReadRow(QSqlDatabase& db, const QString& sql, const QVariantList& values,
                      const std::function<void(const QSqlQuery&)>& read, bool* found = nullptr);
    // The same for every row.
    QSqlError ReadRows(const QString& sql, const QVariantList& values,
                       const std::function<void(const QSqlQuery&)>& read);
    QSqlError ReadRows(QSqlDatabase& db, const QString& sql, const QVariantList& values,
                       const std::function<void(const QSqlQuery&)>& read);

    // Runs statement (a read, or a write's transaction); when it meets a
    // file that lost tables while the run had it (SQLite finds no such
    // table), the file is made whole again (Loss), and when it meets a file
    // that was replaced or removed since the connection opened it (SQLite
    // refuses to write to it then), the connection is opened again on what
    // is at the path now; either way it runs once more there.
    QSqlError OnWhatIsThere(const std::function<QSqlError()>& statement);
    static bool IsMissingTable(const QSqlError& error);

    static Problem ProblemOf(const QSqlError& error);
    // What a failed statement means for the file: ProblemOf, but a failure
    // of a cause the store does not know (SQLite's "unsupported file format"
    // after the header's bytes were overwritten, say) is Damaged when the
    // file on the disk is (CheckOnDisk).
    Problem Diagnose(const QSqlError& error);
    // Whether the file on the disk is damaged, as a connection of its own
    // reads it now (what this run's connection holds of it in memory is not
    // looked at): a check of every page, without waiting for another
    // program's lock. Damaged, or None (sound, or it cannot be told now).
    Problem CheckOnDisk();
    // The kind of report a problem makes: what is in the way of a file
    // that is read-only or cannot be opened (the file, or its folder that
    // cannot be written or opened), as the file system says now.
    StoreReport::Kind KindOf(Problem problem) const;
    // Whether the file takes a write now: a change rolled back before it
    // reaches the file (Locked when another program holds the write lock
    // past what the statement may wait).
    Problem CheckWritable();

    // ---- a damaged file -----------------------------------------------------------
    // What the run found of a damaged file it left for a copy.
    struct Damage
    {
        // Damaged, NotADatabase when nothing of it could be read as a
        // database, or Replaced when it is a database of another program's
        // (none of its rows are read).
        StoreReport::Kind kind = StoreReport::Kind::Damaged;
        // Where the damaged file is kept, beside the new one (chosen when it
        // is found; another when a file took that name meanwhile; none once
        // healed when nothing was at the path to keep).
        QString keptAt;
        // The player's tables whose rows could not all be read, and those
        // of them of which no row could be read at all.
        QSet<QString> unread;
        QSet<QString> nothingRead;
    };
    const Damage& FoundDamage() const { return mDamage; }
    // Leaves a damaged file for an in-memory database holding the schema
    // and every row that can be read from it, and makes its healing
    // pending. False when not even that could be made: no database is open
    // then.
    bool LeaveForCopy();
    // True while the run is on the copy of a damaged file that is still to
    // be healed.
    bool HealPending() const { return mHealPending; }
    // A run heals at most this many times: a file damaged again after each
    // heal (a failing disk) is not healed for ever.
    static constexpr int kMostHeals = 3;
    bool HealsSpent() const { return mHeals >= kMostHeals; }
    // The run keeps to its copy: the damaged file is left as it is.
    void GiveUpHeal() { mHealPending = false; }
    // Heals the damaged file: a whole file made from the copy (with what the
    // store wrote over it) in one piece beside it, the damaged file kept as
    // it is under FoundDamage().keptAt (never over another file; its journal
    // goes with it, so that nothing plays it back onto the new one), then
    // the new file put in its place; the run is on it from then on
    // (Opened). The new file has the damaged file's permissions from the
    // moment it is made. A kill at any moment leaves the damaged file or
    // the whole new one at the path, and the damaged bytes kept. The error
    // when it cannot be done now: the run stays on the copy, still to heal
    // it.
    QSqlError Heal();

private:
    Opening OpenExisting();
    // The folder that holds the file cannot be opened: whether the file is
    // there cannot be told.
    Opening OpenUnreachable();
    Opening Create();
    // The schema of a file first reached after the start.
    QSqlError ReadSchemaLate();
    // What making a new file at the path came to.
    enum class Made { Made, Exists, Failed };
    // Makes the file at the path (or where a symbolic link there leads),
    // empty and exclusively (never over one another program made meanwhile:
    // Exists), connects to it and writes the schema and the refill in one
    // transaction (MakeTables). A file this run made empty and could not
    // fill is removed again. *error is why it Failed.
    Made MakeFile(QSqlError* error);
    // Where the path leads (FileSystemCalls::Leads): the place a file is
    // made, opened and healed.
    QString Leads() const;
    // The file lost some of the player's tables (the names of what it has
    // are present): those and whatever else of the schema it lacks are made
    // again, filled with what the run knows, in one transaction; then the
    // store hears of it (Remake::made). *restored (when given) tells whether
    // anything was made; nothing is when none of the player's tables is
    // missing.
    // replaced: the file is another one than the run had, put at the path.
    QSqlError Restore(const QSet<QString>& present, bool* restored = nullptr, bool replaced = false);
    // The same, with the file's tables read first.
    QSqlError RestoreLostTables(bool* restored = nullptr);
    static bool IsMoved(const QSqlError& error);
    // A database of another program's at the path (it has tables, and not
    // the program's Version: at the start, when the file may be one an older
    // run left half-made, none of the program's tables; once the run has had
    // its whole file, no Version) is marked to be kept aside as a damaged
    // file is, and what a statement meets in it is returned: SQLite's "not a
    // database". No error for anything else.
    QSqlError KeepAsideIfAnothers(const QSet<QString>& present, bool whileRunning);
    // One try of InTransaction.
    QSqlError TransactionOnce(const Statements& statements);
    QSqlError Connect(QSqlDatabase& db, const QString& name, const QString& databaseName,
                      const QString& options = QString());
    static void Close(QSqlDatabase& db);
    // The schema's tables and indexes that are not in present, then, when
    // refill, the refill of the player's tables among them (Remake::refill,
    // when the store installed one), in one transaction: all of it or, on a
    // failure, nothing.
    QSqlError MakeTables(QSqlDatabase& db, const QSet<QString>& present, bool refill);
    // Makes the schema's tables and indexes, in order, except those named
    // in present.
    QSqlError RunSchema(QSqlDatabase& db, const QSet<QString>& present);
    // The names of the file's tables and indexes.
    QSqlError ReadSchema(QSet<QString>& present);
    // The quick check of every page on db: None, Damaged (also when SQLite
    // refuses to read the pages for a cause it does not name), or what else
    // kept it from reading them (Locked, DiskError, ...).
    Problem QuickCheck(QSqlDatabase& db);
    // The quick check of every page: Damaged, Locked, or None.
    Problem CheckPages();
    // Makes an in-memory database with the schema and every row that can be
    // read from the file; *readable (when given) tells whether the file
    // could be read at all, *unread (when given) which of the player's
    // tables could not be read whole.
    bool MakeMemoryCopy(bool* readable = nullptr, QSet<QString>* unread = nullptr);
    // Opens a read-only connection to the file for the copy, as plainly as
    // SQLite allows; *salvaged (when given) tells whether the file's pages
    // were read by SalvagedFileClass, and *unread what that read lost.
    bool OpenForCopy(QSqlDatabase& source, const QString& name, bool* salvaged, QSet<QString>* unread) const;
    // Fills the in-memory database with the copied tables' rows that the
    // file's pages still hold. False when the file is no database (its first
    // page is not there whole).
    bool LoadSalvaged(QSqlDatabase& memory, QSet<QString>* unread) const;
    // Adds to db's tables (which it has) the rows the file's pages still
    // hold, of the player's tables named in only; *unread (when given) gets
    // those it could not read whole. False when the file is no database.
    bool SalvageInto(QSqlDatabase& db, const QSet<QString>& only, QSet<QString>* unread) const;
    // Copies every row that can be read, each under its id in the file;
    // *unread (when given) gets the tables whose rows could not all be read
    // (or that the copy refused).
    static void CopyRows(QSqlDatabase& source, QSqlDatabase& target, QSet<QString>* unread = nullptr);
    // Of the tables named, those of which the copy holds no row.
    QSet<QString> NothingReadOf(const QSet<QString>& unread);
    // The file at the path found damaged: left for a copy and healed, or
    // the heal left pending.
    Opening OpenDamaged(const QSqlError& error);
    // Keeps the damaged file at the path under FoundDamage().keptAt, with
    // its journal: a name of its own already (a heal cut short) is kept.
    QSqlError KeepDamaged();
    // A new name beside it for a damaged one, not taken now.
    QString NameForKept() const;
    // Whether the path names the file the connection opened (the same file
    // of the file system).
    bool PathHoldsOpenFile() const;
    void InstallBusyHandler();
    // SQLite's busy handler: whether to wait on (and waits a little).
    static int Busy(void* file, int count);
    bool WaitOn(int count);

    QSqlDatabase mDB;
    QString mFilePath;
    QString mConnectionName;
    // The file the connection opened at the path, by device and inode (both
    // 0 for none).
    std::array<quint64, 2> mOpenId = {};
    // The damaged file left for a copy, while its heal is pending.
    std::array<quint64, 2> mDamagedId = {};
    Damage mDamage;
    bool mHealPending = false;
    OpenStatus mStatus = OpenStatus::Unopened;
    QSet<QString> mPresent; // the file's tables and indexes, while some are missing
    bool mSchemaComplete = true;
    bool mSchemaKnown = true; // false until a file first reached after the start is read
    bool mHadFile = false;    // the run has had its file (opened, made, or first reached later)
    bool mForeign = false;    // another program's database stands at the path, to be kept aside
    int mHeals = 0;           // damaged files this run healed
    Remake mRemake;

    WaitBudgetClass mBudget;
    bool mQuitDeferred = false;
};
