#include "store/PrefsFileClass.h"

#include "platform/Termination.h"
#include "store/SalvagedFileClass.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

namespace {

// ---- the schema ------------------------------------------------------------
// The statements that make a new file, in this order. The Version row follows
// its table. A file that lacks some of these objects gets them once it takes
// writes.
struct SchemaObject
{
    const char* name;
    const char* statement;
};

constexpr SchemaObject kSchema[] = {
    {"Version", "CREATE TABLE Version (VersionNumber TEXT, Timestamp TEXT DEFAULT CURRENT_TIMESTAMP)"},
    {"Stats",
     "CREATE TABLE Stats (GameName TEXT UNIQUE, Timestamp TEXT DEFAULT CURRENT_TIMESTAMP, "
     "TotalGameTime NUMERIC, TotalWinTime NUMERIC, CurrentStreak NUMERIC, CurrentStreakDirection NUMERIC, "
     "HighestScore NUMERIC, LongestLossStreak NUMERIC, LongestWinStreak NUMERIC, LongestWinTime NUMERIC, "
     "LowestScore NUMERIC, Score NUMERIC, ShortestWinTime NUMERIC, Total NUMERIC, TotalWithoutUndo NUMERIC, "
     "Wins NUMERIC, WinnableGamesWins NUMERIC, FewestWinMoves NUMERIC, MostWinMoves NUMERIC)"},
    {"Prefs", "CREATE TABLE Prefs (PrefName TEXT UNIQUE, Timestamp TEXT DEFAULT CURRENT_TIMESTAMP, PrefValue BLOB)"},
    {"SaveGame",
     "CREATE TABLE SaveGame (GameName TEXT UNIQUE, Timestamp TEXT DEFAULT CURRENT_TIMESTAMP, GameData BLOB, "
     "GameNumber NUMERIC, IsWinnable NUMERIC)"},
    {"CardSizes",
     "CREATE TABLE CardSizes (GameName TEXT UNIQUE, Timestamp TEXT DEFAULT CURRENT_TIMESTAMP, CardSize NUMERIC)"},
    {"UnsyncedWinnableGames", "CREATE TABLE UnsyncedWinnableGames (GameName TEXT, Code1 TEXT, Code2 TEXT)"},
    {"Index_UnsyncedWinnableGames",
     "CREATE INDEX Index_UnsyncedWinnableGames ON UnsyncedWinnableGames (GameName)"},
    {"WinnableGames", "CREATE TABLE WinnableGames (GameName TEXT, GameNumber NUMERIC, IsWon NUMERIC)"},
    {"Index_WinnableGames", "CREATE UNIQUE INDEX Index_WinnableGames ON WinnableGames (GameName,GameNumber)"},
};

// The tables a copy in memory takes over, every column of each; the Version
// row is the copy's own.
constexpr const char* kCopiedTables[] = {"Prefs", "Stats", "SaveGame", "CardSizes", "UnsyncedWinnableGames",
                                         "WinnableGames"};

bool SchemaComplete(const QSet<QString>& present)
{
    return std::all_of(std::begin(kSchema), std::end(kSchema),
                       [&present](const SchemaObject& object) { return present.contains(QLatin1String(object.name)); });
}

// The wait of one player action for another program's lock (SetLockWait).
int gLockWait = 5000;
// The copy of a file that cannot be used waits for a lock at most this long.
constexpr int kCopyLockWait = 500;
// While a statement waits for a lock, the windows are repainted this often.
constexpr int kWaitStepMs = 15;

const QString kInsertVersion =
    QStringLiteral("INSERT INTO Version (VersionNumber, Timestamp) VALUES ('1.0', ?)");

QString NowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

sqlite3* Handle(const QSqlDatabase& db)
{
    const QVariant handle = db.isValid() && db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace

// ---- opening and closing -----------------------------------------------------

PrefsFileClass::PrefsFileClass(Reporter reporter) : mReporter(std::move(reporter))
{
    // An action ends when the event loop has nothing more to do.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        mIdleConnection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { NewAction(); });
}

PrefsFileClass::~PrefsFileClass()
{
    QObject::disconnect(mIdleConnection);
    Close();
}

bool PrefsFileClass::IsOpen() const
{
    return mDB.isValid() && mDB.isOpen();
}

int PrefsFileClass::LockWait()
{
    return gLockWait;
}

void PrefsFileClass::SetLockWait(int milliseconds)
{
    gLockWait = std::max(0, milliseconds);
}

void PrefsFileClass::Open(const QString& filePath)
{
    static int connections = 0;
    mConnectionName = QStringLiteral("quintell-prefs-%1").arg(++connections);
    mFilePath = filePath;
    if (QFileInfo::exists(filePath))
        OpenExisting();
    else
        Create();
}

void PrefsFileClass::Close()
{
    Close(mDB);
}

void PrefsFileClass::OpenExisting()
{
    // SQLite reads the file lazily: reading the schema is what finds a file
    // that is no database at all. A file cut short is never opened as it is
    // (SQLite might read what is missing as zeros).
    QSet<QString> present;
    if (SalvagedFileClass::IsCutShort(mFilePath) || !Connect(mDB, mConnectionName, mFilePath)
        || !ReadSchema(present)) {
        const QSqlError error = TakeError();
        const Problem problem = ProblemOf(error);
        Close(mDB);
        // A file SQLite can still read in a plainer way (one cut short, one
        // in WAL mode in a read-only folder) is kept as a copy, as a damaged
        // one is. A lock that keeps even readers out, or a file whose schema
        // cannot be read, ends the program.
        bool readable = false;
        if (problem != Problem::Locked && MakeMemoryCopy(&readable) && readable) {
            const bool folder = problem == Problem::ReadOnly || problem == Problem::DiskError;
            mStatus = OpenStatus::InMemoryCopy;
            Report(MakeReport(folder ? KindOf(Problem::ReadOnly) : StoreReport::Kind::Damaged,
                              StoreReport::Outcome::NotKept, true, error));
            return;
        }
        Close(mDB);
        mStatus = OpenStatus::OpenFailed;
        StoreReport::Kind kind = StoreReport::Kind::NotADatabase;
        if (problem == Problem::Locked || problem == Problem::ReadOnly)
            kind = KindOf(problem);
        Report(MakeReport(kind, StoreReport::Outcome::Quit, true, error));
        return;
    }

    const Problem problem = CheckFile();
    if (problem == Problem::Damaged) {
        MoveToMemoryCopy(QSqlError(), true);
        return;
    }
    mStatus = OpenStatus::Opened;
    mPresent = present;
    mSchemaComplete = SchemaComplete(present);
    if (problem != Problem::None) {
        // A sound file that cannot take writes now: the run reads it and
        // keeps its writes (the missing tables first) for when it can.
        mWriteProblem = problem;
        Report(MakeReport(KindOf(problem), StoreReport::Outcome::KeptForLater, true));
        return;
    }
    // Tables a file left half-made by an older run lacks are made now; a
    // repair that fails is reported and the file stays as it is.
    if (!mSchemaComplete)
        InTransaction([](QSqlDatabase&) { return true; });
    // The version is read and ignored: there is nothing to migrate.
    QSqlQuery query(mDB);
    if (Run(query, QStringLiteral("SELECT VersionNumber FROM Version")) && query.next())
        (void)query.value(0).toString();
}

void PrefsFileClass::Create()
{
    const QFileInfo file(mFilePath);
    if (QDir().mkpath(file.absolutePath()) && Connect(mDB, mConnectionName, mFilePath) && CreateSchema(mDB)) {
        mStatus = OpenStatus::Created;
        return;
    }
    // Leave no half-made file behind: the next start tries again.
    const bool made = QFileInfo::exists(mFilePath);
    Close(mDB);
    if (made) {
        QFile::remove(mFilePath);
        QFile::remove(mFilePath + QStringLiteral("-journal"));
    }
    const QSqlError error = TakeError();
    mCopyKind = StoreReport::Kind::CannotCreate;
    Report(MakeReport(StoreReport::Kind::CannotCreate, StoreReport::Outcome::NotKept, true, error));
    // This run keeps its records in memory: everything works, nothing is kept.
    if (Connect(mDB, mConnectionName + QStringLiteral("-memory"), QStringLiteral(":memory:")) && CreateSchema(mDB))
        mStatus = OpenStatus::InMemory;
    else {
        Close(mDB);
        mStatus = OpenStatus::Unopened;
    }
    mError = QSqlError();
}

bool PrefsFileClass::Connect(QSqlDatabase& db, const QString& name, const QString& databaseName,
                             const QString& options)
{
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(databaseName);
    db.setConnectOptions(options);
    if (!db.open()) {
        NoteError(db.lastError());
        return false;
    }
    if (&db == &mDB && databaseName == mFilePath)
        InstallBusyHandler();
    return true;
}

void PrefsFileClass::Close(QSqlDatabase& db)
{
    if (!db.isValid())
        return;
    const QString name = db.connectionName();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

bool PrefsFileClass::Reopen()
{
    const QString name = mDB.connectionName();
    Close(mDB);
    if (Connect(mDB, name, mFilePath))
        return true;
    mWriteProblem = ProblemOf(TakeError());
    if (mWriteProblem == Problem::None)
        mWriteProblem = Problem::DiskError;
    return false;
}

bool PrefsFileClass::CreateSchema(QSqlDatabase& db)
{
    if (!Begin(db))
        return false;
    if (!RunSchema(db, {})) {
        Rollback(db);
        return false;
    }
    return Commit(db);
}

bool PrefsFileClass::RunSchema(QSqlDatabase& db, const QSet<QString>& present)
{
    QSqlQuery query(db);
    for (const SchemaObject& object : kSchema) {
        if (present.contains(QLatin1String(object.name)))
            continue;
        if (!Run(query, QLatin1String(object.statement)))
            return false;
        if (qstrcmp(object.name, "Version") == 0 && !Run(query, kInsertVersion, {NowText()}))
            return false;
    }
    return true;
}

bool PrefsFileClass::ReadSchema(QSet<QString>& present)
{
    QSqlQuery query(mDB);
    query.setForwardOnly(true);
    if (!Run(query, QStringLiteral("SELECT name FROM sqlite_master")))
        return false;
    while (query.next())
        present.insert(query.value(0).toString());
    if (query.lastError().isValid()) {
        NoteError(query.lastError());
        return false;
    }
    return true;
}

PrefsFileClass::Problem PrefsFileClass::CheckFile()
{
    {
        // Every page is read; a damaged one shows as a row of text or as
        // the statement's error.
        QSqlQuery query(mDB);
        query.setForwardOnly(true);
        if (!Run(query, QStringLiteral("PRAGMA quick_check"))) {
            const Problem problem = ProblemOf(TakeError());
            return problem == Problem::Locked ? problem : Problem::Damaged;
        }
        QStringList findings;
        while (query.next())
            findings << query.value(0).toString();
        if (query.lastError().isValid()) {
            const Problem problem = ProblemOf(query.lastError());
            return problem == Problem::Locked ? problem : Problem::Damaged;
        }
        if (findings != QStringList{QStringLiteral("ok")})
            return Problem::Damaged;
    }
    // A change that touches a page makes SQLite take the write lock and
    // create its journal beside the file, which is what a read-only file or
    // folder refuses. It is rolled back before anything reaches the file.
    Problem problem = Problem::None;
    if (Begin(mDB)) {
        QSqlQuery query(mDB);
        if (!Run(query, QStringLiteral("CREATE TABLE QuintellWriteCheck (Checked INTEGER)")))
            problem = ProblemOf(mError);
        query.finish();
        Rollback(mDB);
    } else {
        problem = ProblemOf(mError);
    }
    mError = QSqlError();
    return problem;
}

// ---- the rescue ------------------------------------------------------------------

bool PrefsFileClass::MoveToMemoryCopy(const QSqlError& error, bool atOpening, StoreReport::Kind kind)
{
    mWriteProblem = Problem::None;
    mError = QSqlError();
    bool readable = false;
    const bool made = MakeMemoryCopy(&readable);
    mStatus = made ? OpenStatus::InMemoryCopy : OpenStatus::Unopened;
    Report(MakeReport(kind, StoreReport::Outcome::NotKept, atOpening, error));
    return made;
}

bool PrefsFileClass::MakeMemoryCopy(bool* readable)
{
    Close(mDB);
    mConnectionName += QStringLiteral("-copy");
    if (!Connect(mDB, mConnectionName, QStringLiteral(":memory:")) || !CreateSchema(mDB)) {
        Close(mDB);
        mError = QSqlError();
        return false;
    }
    const QString sourceName = mConnectionName + QStringLiteral("-source");
    {
        QSqlDatabase source;
        const bool opened = OpenForCopy(source, sourceName);
        if (opened)
            CopyRows(source, mDB);
        if (readable)
            *readable = opened;
        source.close();
    }
    QSqlDatabase::removeDatabase(sourceName);
    mError = QSqlError();
    return true;
}

bool PrefsFileClass::OpenForCopy(QSqlDatabase& source, const QString& name) const
{
    // Only read, and a lock held by another program is not waited for
    // again. Three ways, the plainest first:
    //  - the file as it is;
    //  - as a file nobody writes: one in WAL mode whose folder is read-only
    //    cannot be read as usual (SQLite cannot make its shared-memory file
    //    there), and so it gives what its last checkpoint holds;
    //  - the rows its pages still hold, read by SalvagedFileClass into a
    //    database in memory: a table whose first page is gone makes SQLite
    //    refuse the whole schema. The only way for a file cut short (an
    //    interrupted copy): SQLite takes one that says in its header that
    //    it is longer for damaged before reading any page, and reads what
    //    is missing of a last page cut in two as zeros.
    const QString options = QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1")
                                .arg(std::min(gLockWait, kCopyLockWait));
    const QString plain = mFilePath;
    const QString immutable = QUrl::fromLocalFile(QFileInfo(mFilePath).absoluteFilePath()).toString(QUrl::FullyEncoded)
                              + QStringLiteral("?immutable=1");
    const std::pair<QString, QString> ways[] = {
        {plain, options},
        {immutable, options + QStringLiteral(";QSQLITE_OPEN_URI")},
        {QStringLiteral(":memory:"), QString()},
    };
    const bool cutShort = SalvagedFileClass::IsCutShort(mFilePath);
    for (const auto& [databaseName, connectOptions] : ways) {
        if (cutShort && !connectOptions.isEmpty())
            continue;
        source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        source.setDatabaseName(databaseName);
        source.setConnectOptions(connectOptions);
        if (source.open() && (connectOptions.isEmpty() ? LoadSalvaged(source) : true)) {
            QSqlQuery schema(source);
            if (schema.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) && schema.next())
                return true;
        }
        source.close();
        source = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    return false;
}

bool PrefsFileClass::LoadSalvaged(QSqlDatabase& memory) const
{
    const SalvagedFileClass file(mFilePath);
    if (!file.IsDatabase())
        return false;
    // The tables alone: the copy the rows go on to has the whole schema.
    QSqlQuery query(memory);
    if (!query.exec(QStringLiteral("BEGIN")))
        return false;
    for (const SchemaObject& object : kSchema) {
        const QLatin1String statement(object.statement);
        if (statement.startsWith(QLatin1String("CREATE TABLE")) && !query.exec(statement))
            return false;
    }
    for (const char* name : kCopiedTables) {
        const QString table = QLatin1String(name);
        const QSqlRecord record = memory.record(table);
        QStringList columns;
        for (int i = 0; i < record.count(); ++i)
            columns << record.fieldName(i);
        if (!query.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                               .arg(table, columns.join(QStringLiteral(", ")),
                                    QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")))))
            continue;
        file.ForEachRow(table, columns, [&query](const QVariantList& row) {
            for (qsizetype i = 0; i < row.size(); ++i)
                query.bindValue(int(i), row[i]);
            query.exec();
        });
    }
    query.finish();
    return query.exec(QStringLiteral("COMMIT"));
}

// Every row that can be read, table by table, in the columns both sides
// have; a table that fails part way keeps the rows read before the failure.
bool PrefsFileClass::CopyRows(QSqlDatabase& source, QSqlDatabase& target)
{
    bool whole = true;
    for (const char* name : kCopiedTables) {
        const QString table = QLatin1String(name);
        const QSqlRecord targetColumns = target.record(table);
        const QSqlRecord sourceColumns = source.record(table);
        QStringList columns;
        for (int i = 0; i < targetColumns.count(); ++i)
            if (sourceColumns.contains(targetColumns.fieldName(i)))
                columns << targetColumns.fieldName(i);
        if (columns.isEmpty()) {
            whole = false;
            continue;
        }
        QSqlQuery read(source);
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table))) {
            whole = false;
            continue;
        }
        QSqlQuery write(target);
        if (!write.exec(QStringLiteral("BEGIN")))
            continue;
        if (write.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                              .arg(table, columns.join(QStringLiteral(", ")),
                                   QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))))) {
            while (read.next()) {
                for (int i = 0; i < columns.size(); ++i)
                    write.bindValue(i, read.value(i));
                if (!write.exec())
                    break;
            }
        }
        whole = whole && !read.lastError().isValid() && !write.lastError().isValid();
        write.finish();
        QSqlQuery(target).exec(QStringLiteral("COMMIT"));
    }
    return whole;
}

// ---- waiting for a lock ------------------------------------------------------------

void PrefsFileClass::InstallBusyHandler()
{
    if (sqlite3* connection = Handle(mDB))
        sqlite3_busy_handler(connection, &PrefsFileClass::Busy, this);
}

int PrefsFileClass::Busy(void* file, int count)
{
    return static_cast<PrefsFileClass*>(file)->WaitOn(count) ? 1 : 0;
}

void PrefsFileClass::NewAction()
{
    if (mInWait)
        return;
    mActionSpent = 0;
    ++mAction;
}

bool PrefsFileClass::WaitOn(int count)
{
    if (count == 0 || !mBusyClock.isValid()) {
        mBusyClock.start();
        mBusyCounted = 0;
    }
    const qint64 waited = mBusyClock.elapsed();
    mActionSpent += waited - mBusyCounted;
    mBusyCounted = waited;
    // A signal is waiting for the quit, which must not wait behind this.
    if (Platform::TerminationRequested() && !Platform::SessionEnding())
        return false;
    qint64 left = gLockWait - mActionSpent;
    if (mCallWait >= 0)
        left = std::min<qint64>(left, mCallWait - waited);
    if (const qint64 session = Platform::SessionTimeLeft(); session >= 0)
        left = std::min(left, session);
    if (left <= 0)
        return false;
    // The windows repaint meanwhile; what the player types waits, and so
    // does the quit a signal asks for (it would close this connection).
    if (QCoreApplication* application = QCoreApplication::instance();
        application && QThread::currentThread() == application->thread()) {
        mInWait = true;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
        mInWait = false;
    }
    const qint64 now = mBusyClock.elapsed();
    if (now < waited + kWaitStepMs)
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(waited + kWaitStepMs - now, left)));
    return true;
}

// ---- statements ----------------------------------------------------------------------

bool PrefsFileClass::Prepare(QSqlQuery& query, const QString& sql)
{
    if (!query.prepare(sql)) {
        NoteError(query.lastError());
        return false;
    }
    return true;
}

bool PrefsFileClass::Run(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!Prepare(query, sql))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return RunPrepared(query);
}

bool PrefsFileClass::RunPrepared(QSqlQuery& query)
{
    if (!query.exec()) {
        NoteError(query.lastError());
        return false;
    }
    return true;
}

// The transaction statements run as statements of their own, so that a
// failure keeps SQLite's code. The write lock is taken at the start: a lock
// held by another program is waited for before anything is done, and what
// the transaction reads cannot change before it writes.
bool PrefsFileClass::Begin(QSqlDatabase& db)
{
    QSqlQuery query(db);
    return Run(query, QStringLiteral("BEGIN IMMEDIATE"));
}

bool PrefsFileClass::Commit(QSqlDatabase& db)
{
    bool ok = false;
    {
        QSqlQuery query(db);
        ok = Run(query, QStringLiteral("COMMIT"));
    }
    if (!ok)
        Rollback(db);
    return ok;
}

void PrefsFileClass::Rollback(QSqlDatabase& db)
{
    QSqlQuery query(db);
    query.exec(QStringLiteral("ROLLBACK"));
}

bool PrefsFileClass::InTransaction(const Statements& statements)
{
    if (!Begin(mDB))
        return false;
    if (OnFile() && !mSchemaComplete) {
        // The tables the file lacks come first. A repair the file refuses
        // for a reason of its own (duplicate rows under a missing unique
        // index) is given up, and the write goes on without it.
        if (!RunSchema(mDB, mPresent)) {
            if (ProblemOf(mError) != Problem::None) {
                Rollback(mDB);
                return false;
            }
            Rollback(mDB);
            mSchemaComplete = true;
            if (!Begin(mDB))
                return false;
        }
    }
    // The statements' queries are gone when they return, before the commit.
    if (!statements(mDB)) {
        Rollback(mDB);
        return false;
    }
    if (!Commit(mDB))
        return false;
    if (OnFile())
        mSchemaComplete = true;
    return true;
}

bool PrefsFileClass::ReadRow(QSqlDatabase& db, const QString& sql, const QVariantList& values,
                             const std::function<void(const QSqlQuery&)>& read)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!Run(query, sql, values))
        return false;
    if (!query.next()) {
        NoteError(query.lastError());
        return false;
    }
    read(query);
    return true;
}

bool PrefsFileClass::ReadRow(const QString& sql, const QVariantList& values,
                             const std::function<void(const QSqlQuery&)>& read)
{
    return ReadRow(mDB, sql, values, read);
}

bool PrefsFileClass::ReadRows(const QString& sql, const QVariantList& values,
                              const std::function<void(const QSqlQuery&)>& read)
{
    QSqlQuery query(mDB);
    query.setForwardOnly(true);
    if (!Run(query, sql, values))
        return false;
    while (query.next())
        read(query);
    if (query.lastError().isValid()) {
        NoteError(query.lastError());
        return false;
    }
    return true;
}

void PrefsFileClass::NoteError(const QSqlError& error)
{
    if (!mError.isValid() && error.isValid())
        mError = error;
}

QSqlError PrefsFileClass::TakeError()
{
    return std::exchange(mError, QSqlError());
}

// ---- problems and reports ---------------------------------------------------------------

PrefsFileClass::Problem PrefsFileClass::ProblemOf(const QSqlError& error)
{
    if (!error.isValid())
        return Problem::None;
    // SQLite's result codes (an extended code holds its primary code in its
    // low byte); the driver leaves some errors without their code, and those
    // are known by SQLite's text.
    bool numbered = false;
    const int code = error.nativeErrorCode().toInt(&numbered);
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Problem::Locked;
    case SQLITE_READONLY:
        return Problem::ReadOnly;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return Problem::DiskError;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Problem::Damaged;
    case SQLITE_FULL:
        return Problem::Full;
    default:
        break;
    }
    if (numbered && code != 0)
        return Problem::None;
    const QString text = error.databaseText();
    const std::pair<const char*, Problem> texts[] = {
        {"database is locked", Problem::Locked},
        {"database table is locked", Problem::Locked},
        {"attempt to write a readonly database", Problem::ReadOnly},
        {"disk I/O error", Problem::DiskError},
        {"unable to open database file", Problem::DiskError},
        {"database disk image is malformed", Problem::Damaged},
        {"file is not a database", Problem::Damaged},
        {"database or disk is full", Problem::Full},
    };
    for (const auto& [known, problem] : texts)
        if (text.startsWith(QLatin1String(known)))
            return problem;
    return Problem::None;
}

StoreReport::Kind PrefsFileClass::KindOf(Problem problem) const
{
    switch (problem) {
    case Problem::Damaged:
        return StoreReport::Kind::Damaged;
    case Problem::Locked:
        return StoreReport::Kind::Locked;
    case Problem::ReadOnly: {
        // SQLite says read-only for the file, or for its folder when it
        // cannot make its journal there. Opening for writing changes nothing.
        QFile writable(mFilePath);
        return writable.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) ? StoreReport::Kind::ReadOnlyFolder
                                                                              : StoreReport::Kind::ReadOnlyFile;
    }
    case Problem::Full:
        return StoreReport::Kind::Full;
    case Problem::DiskError:
        return StoreReport::Kind::DiskError;
    case Problem::None:
        break;
    }
    return StoreReport::Kind::Statement;
}

StoreReport PrefsFileClass::MakeReport(StoreReport::Kind kind, StoreReport::Outcome outcome, bool atOpening,
                                       const QSqlError& error) const
{
    StoreReport report;
    report.kind = kind;
    report.outcome = outcome;
    report.atOpening = atOpening;
    report.file = QFileInfo(mFilePath).absoluteFilePath();
    report.code = error.nativeErrorCode();
    if (report.code.isEmpty() && error.isValid())
        report.code = QStringLiteral("0");
    report.text = error.databaseText();
    if (report.text.isEmpty())
        report.text = error.driverText();
    return report;
}

void PrefsFileClass::Report(const StoreReport& report)
{
    if (report.outcome == StoreReport::Outcome::NotKept)
        mCopyKind = report.kind;
    if (mReporter)
        mReporter(report);
}
