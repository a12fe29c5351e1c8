#pragma once

#include "store/StoreReport.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <functional>

class QSqlQuery;

// The preferences file itself, for the store (PrefsDatabaseClass): its one
// connection, opening it or creating it with the schema, the check of its
// pages and of whether it takes writes, the rescue of a damaged file into a
// copy in memory, SQLite's failures sorted into the problems the store acts
// on, and how long a statement may wait for another program's lock.
//
// Waiting for a lock: every player action (what runs from one moment the
// event loop is idle to the next) has one wait of LockWait() in all,
// shared by every statement it runs, so that a run of writes never waits
// once for each. A statement may ask for less (WaitAtMost). While a
// statement waits the windows repaint; input waits, and the store must not
// be called meanwhile (InWait tells). A termination signal ends a wait at
// once; while the session ends, a wait gets at most what is left of its time.
//
// The file reports what opening found through the reporter it is given;
// failures of statements are kept (Error, TakeError) for the store to judge.
class PrefsFileClass
{
public:
    // What opening found.
    enum class OpenStatus {
        Opened,       // an existing file is connected (missing tables are added when it takes writes)
        Created,      // a new file was made with the whole schema
        InMemory,     // the file could not be created (reported once): the run keeps
                      // everything in memory
        InMemoryCopy, // the file is damaged (reported once): the run works on an in-memory
                      // copy of what could be read; the file is left as it was
        OpenFailed,   // the file exists but cannot be read at all (reported with
                      // Outcome::Quit); the program must end
        Unopened,     // no database at all; every call is a silent no-op
    };

    // What keeps the file from being used as it is.
    enum class Problem { None, Damaged, ReadOnly, Locked, Full, DiskError };

    // The statements of one write, run on the database they are given; false
    // at a failure (kept in Error()).
    using Statements = std::function<bool(QSqlDatabase&)>;
    using Reporter = std::function<void(const StoreReport&)>;

    explicit PrefsFileClass(Reporter reporter);
    ~PrefsFileClass();
    PrefsFileClass(const PrefsFileClass&) = delete;
    PrefsFileClass& operator=(const PrefsFileClass&) = delete;

    // Opens the file at filePath, or creates it with the schema; reports a
    // problem it finds. A sound file that does not take writes now opens
    // (Opened) with WriteProblem() set, reported as KeptForLater.
    void Open(const QString& filePath);
    // Closes the connection; afterwards nothing is open.
    void Close();

    OpenStatus Status() const { return mStatus; }
    bool IsOpen() const;
    // True while the run is on the file itself (Opened or Created).
    bool OnFile() const { return mStatus == OpenStatus::Opened || mStatus == OpenStatus::Created; }
    // Why the file does not take writes now; None while it does, as far as
    // is known.
    Problem WriteProblem() const { return mWriteProblem; }
    void SetWriteProblem(Problem problem) { mWriteProblem = problem; }
    // Why the run is on a copy in memory (InMemory, InMemoryCopy).
    StoreReport::Kind CopyKind() const { return mCopyKind; }
    QString FilePath() const { return mFilePath; }

    // The database statements run on: the file, or the copy in memory.
    QSqlDatabase& DB() { return mDB; }

    // ---- waiting for another program's lock ---------------------------------
    static int LockWait();
    static void SetLockWait(int milliseconds);
    // The statements run from now on wait at most this long for a lock (and
    // never more than is left of the action's wait); -1: as long as that.
    void WaitAtMost(int milliseconds) { mCallWait = milliseconds; }
    // True while a statement waits for a lock: the store must not run
    // another on this connection now.
    bool InWait() const { return mInWait; }
    // A new player action: its whole wait again (the event loop does this
    // whenever it is idle).
    void NewAction();
    // Counts the actions: 1 for the first, one more for each new one.
    quint64 Action() const { return mAction; }

    // ---- writes -----------------------------------------------------------------
    // Runs statements on the database in one transaction, committed when
    // they succeed, rolled back whole otherwise. On the file, tables the
    // file lacks are made first. False when anything failed.
    bool InTransaction(const Statements& statements);
    // A file that cannot be written was opened for reading only, and SQLite
    // keeps it so: one made writable again needs a new connection. False
    // (with WriteProblem set) when it cannot be opened again.
    bool Reopen();

    // ---- reading ---------------------------------------------------------------
    // Runs a query and gives its first row: true when there was one.
    bool ReadRow(const QString& sql, const QVariantList& values, const std::function<void(const QSqlQuery&)>& read);
    bool ReadRow(QSqlDatabase& db, const QString& sql, const QVariantList& values,
                 const std::function<void(const QSqlQuery&)>& read);
    // The same for every row; false when the query failed.
    bool ReadRows(const QString& sql, const QVariantList& values, const std::function<void(const QSqlQuery&)>& read);

    // ---- statements and their failures --------------------------------------------
    // Prepares sql, binds the values in order and runs it.
    bool Run(QSqlQuery& query, const QString& sql, const QVariantList& values = {});
    bool Prepare(QSqlQuery& query, const QString& sql);
    bool RunPrepared(QSqlQuery& query);
    // The first failure since the last TakeError.
    const QSqlError& Error() const { return mError; }
    QSqlError TakeError();
    void NoteError(const QSqlError& error);
    static Problem ProblemOf(const QSqlError& error);
    StoreReport::Kind KindOf(Problem problem) const;
    StoreReport MakeReport(StoreReport::Kind kind, StoreReport::Outcome outcome, bool atOpening,
                           const QSqlError& error = QSqlError()) const;

    // ---- the rescue -----------------------------------------------------------------
    // Leaves the file for good: the run goes on with an in-memory database
    // holding the schema and every row that could be read from the file,
    // reported once as kind (Damaged, unless said otherwise). False when
    // not even that could be made: no database is open then.
    bool MoveToMemoryCopy(const QSqlError& error, bool atOpening,
                          StoreReport::Kind kind = StoreReport::Kind::Damaged);

private:
    void OpenExisting();
    void Create();
    bool Connect(QSqlDatabase& db, const QString& name, const QString& databaseName,
                 const QString& options = QString());
    static void Close(QSqlDatabase& db);
    bool CreateSchema(QSqlDatabase& db);
    // Makes the schema's tables and indexes, in order, except those named in
    // present; false at the first failure.
    bool RunSchema(QSqlDatabase& db, const QSet<QString>& present);
    // The names of the file's tables and indexes; false when the schema
    // cannot be read.
    bool ReadSchema(QSet<QString>& present);
    // The quick check of every page, then a change that is rolled back:
    // whether the file can be read and written as it is. Leaves the file as
    // it was.
    Problem CheckFile();
    // Makes an in-memory database with the schema and every row that can be
    // read from the file; *readable tells whether the file could be read at
    // all.
    bool MakeMemoryCopy(bool* readable);
    // Opens a read-only connection to the file for the copy, as plainly as
    // SQLite allows.
    bool OpenForCopy(QSqlDatabase& source, const QString& name) const;
    // Fills the in-memory database with the copied tables' rows that the
    // file's pages still hold. False when the file is no database (its first
    // page is not there whole).
    bool LoadSalvaged(QSqlDatabase& memory) const;
    // Copies every row that can be read; false when some could not be.
    static bool CopyRows(QSqlDatabase& source, QSqlDatabase& target);
    bool Begin(QSqlDatabase& db);
    bool Commit(QSqlDatabase& db);
    static void Rollback(QSqlDatabase& db);
    void InstallBusyHandler();
    // SQLite's busy handler: whether to wait on (and waits a little).
    static int Busy(void* file, int count);
    bool WaitOn(int count);
    void Report(const StoreReport& report);

    Reporter mReporter;
    QSqlDatabase mDB;
    QString mFilePath;
    QString mConnectionName;
    OpenStatus mStatus = OpenStatus::Unopened;
    Problem mWriteProblem = Problem::None;
    StoreReport::Kind mCopyKind = StoreReport::Kind::Damaged;
    QSet<QString> mPresent;       // the file's tables and indexes, while some are missing
    bool mSchemaComplete = true;
    QSqlError mError;

    int mCallWait = -1;       // what the statements may wait now (-1: the action's wait)
    qint64 mActionSpent = 0;  // ms the action under way has waited
    QElapsedTimer mBusyClock; // since the waiting statement began to wait
    qint64 mBusyCounted = 0;  // of that, ms already added to mActionSpent
    bool mInWait = false;
    quint64 mAction = 1;
    QMetaObject::Connection mIdleConnection;
};
