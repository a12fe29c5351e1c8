#include "store/PrefsFileClass.h"

#include "platform/Termination.h"
#include "store/FileSystemCalls.h"
#include "store/SalvagedFileClass.h"
#include "store/StoreLog.h"
#include "store/StoreSchema.h"
#include "store/StoreTransaction.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <utility>

using FileSystemCalls::IdOf;
using FileSystemCalls::Permits;

namespace {

// While a statement waits for a lock, the windows are repainted this often.
constexpr int kWaitStepMs = 15;

// What a statement meets when the connection could not be opened again:
// the file is out of reach, as SQLite says of a file it cannot open.
QSqlError NotConnected()
{
    return QSqlError(QString(), QStringLiteral("unable to open database file"), QSqlError::ConnectionError,
                     QString::number(SQLITE_CANTOPEN));
}

sqlite3* Handle(const QSqlDatabase& db)
{
    const QVariant handle = db.isValid() && db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// While a statement waits for a lock the event loop runs for the windows'
// sake; a quit that arrives then (the last window closed, say) is held back
// for as long as the guard lives, so that it cannot end a loop the store is
// still inside, nor the questions and notices that come after.
class QuitDeferral : public QObject
{
public:
    QuitDeferral(QCoreApplication& application, bool& deferred) : mApplication(application), mDeferred(deferred)
    {
        mApplication.installEventFilter(this);
    }
    ~QuitDeferral() override { mApplication.removeEventFilter(this); }
    QuitDeferral(const QuitDeferral&) = delete;
    QuitDeferral& operator=(const QuitDeferral&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Quit || watched != &mApplication)
            return false;
        mDeferred = true;
        return true;
    }

private:
    QCoreApplication& mApplication;
    bool& mDeferred;
};

} // namespace

// ---- opening and closing -----------------------------------------------------

PrefsFileClass::~PrefsFileClass()
{
    Close();
}

bool PrefsFileClass::Connected() const
{
    return mDB.isValid() && mDB.isOpen();
}

PrefsFileClass::Opening PrefsFileClass::Open(const QString& filePath)
{
    static int connections = 0;
    mConnectionName = QStringLiteral("quintell-prefs-%1").arg(++connections);
    mFilePath = filePath;
    Opening opening;
    if (FolderHidesFile())
        opening = OpenUnreachable();
    else if (QFileInfo::exists(filePath))
        opening = OpenExisting();
    else
        opening = Create();
    mStatus = opening.status;
    return opening;
}

void PrefsFileClass::Close()
{
    Close(mDB);
    mStatus = OpenStatus::Unopened;
}

PrefsFileClass::Opening PrefsFileClass::OpenExisting()
{
    // What is at the path cannot be read for a reason other than what it
    // holds: a folder, or a file the player may not read.
    if (QFileInfo(mFilePath).isDir())
        return {OpenStatus::OpenFailed, Problem::DiskError, NotConnected()};
    if (!Permits(mFilePath, R_OK))
        return {OpenStatus::OpenFailed, Problem::Unreadable, NotConnected()};
    // SQLite reads the file lazily: reading the schema is what finds a file
    // that is no database at all. A file cut short is never opened as it is
    // (SQLite might read what is missing as zeros).
    QSet<QString> present;
    QSqlError error;
    const bool cutShort = SalvagedFileClass::IsCutShort(mFilePath);
    const bool unread = cutShort || (error = Connect(mDB, mConnectionName, mFilePath)).isValid()
                        || (error = ReadSchema(present)).isValid();
    if (unread) {
        const Problem problem = ProblemOf(error);
        Close(mDB);
        // A lock that keeps even readers out ends the program: the player
        // hears of it. A file cut short, damaged or no database at all is
        // healed.
        if (problem == Problem::Locked)
            return {OpenStatus::OpenFailed, problem, error};
        if (cutShort || problem == Problem::Damaged || problem == Problem::None)
            return OpenDamaged(error);
        // A file SQLite can still read in a plainer way (one in WAL mode in
        // a read-only folder) is kept as a copy. One that cannot be read at
        // all ends the program: the player hears of a file or folder that is
        // read-only, or else that it cannot be read.
        bool readable = false;
        if (MakeMemoryCopy(&readable) && readable)
            return {OpenStatus::InMemoryCopy, Problem::ReadOnly, error};
        Close(mDB);
        const bool named = problem == Problem::ReadOnly;
        return {OpenStatus::OpenFailed, named ? problem : Problem::Damaged, error};
    }

    // Another program's database (none of the program's tables) is not
    // written into: it is kept aside as a damaged file is.
    if (const QSqlError foreign = KeepAsideIfAnothers(present, false); foreign.isValid()) {
        Close(mDB);
        return OpenDamaged(foreign);
    }
    Problem problem = CheckPages();
    if (problem == Problem::Damaged) {
        Close(mDB);
        return OpenDamaged(QSqlError());
    }
    mStatus = OpenStatus::Opened;
    mHadFile = true;
    mPresent = present;
    mSchemaComplete = StoreSchema::Complete(present);
    // Whether the file takes writes, without waiting for another program's
    // lock: a file another program writes to just now can still be read,
    // and is no problem until a write of the run's has waited for it.
    if (problem == Problem::None) {
        const auto atOnce = mBudget.AtMost(0);
        problem = CheckWritable();
        if (problem == Problem::Locked)
            problem = Problem::None;
        // Tables a file left half-made by an older run lacks are made now
        // if the file takes them at once; else, and if the repair fails,
        // the file is left as it is and they come with the next write.
        if (problem == Problem::None && !mSchemaComplete)
            InTransaction([](QSqlDatabase&) { return QSqlError(); });
    }
    return {OpenStatus::Opened, problem, QSqlError()};
}

PrefsFileClass::Opening PrefsFileClass::OpenUnreachable()
{
    // The run goes on as on a file it cannot reach now: nothing is read,
    // its changes are kept, and the file is opened (or made, if it is not
    // there) once the folder can be opened. Its tables are read then.
    mSchemaKnown = false;
    mSchemaComplete = false;
    return {OpenStatus::Opened, Problem::DiskError, NotConnected()};
}

PrefsFileClass::Opening PrefsFileClass::Create()
{
    QSqlError error;
    switch (MakeFile(&error)) {
    case Made::Made:
        return {OpenStatus::Created, Problem::None, QSqlError()};
    case Made::Exists:
        return OpenExisting();
    case Made::Failed:
        break;
    }
    // This run keeps its records in memory: everything works, nothing is kept.
    if (!Connect(mDB, mConnectionName + QStringLiteral("-memory"), QStringLiteral(":memory:")).isValid()
        && !MakeTables(mDB, {}, false).isValid())
        return {OpenStatus::InMemory, ProblemOf(error), error};
    Close(mDB);
    return {OpenStatus::Unopened, ProblemOf(error), error};
}

PrefsFileClass::Made PrefsFileClass::MakeFile(QSqlError* error)
{
    // The file is made here, empty (SQLite takes an empty file for a new
    // database), and never over one that is there: one another program
    // makes meanwhile is opened as it is, and only the empty file this run
    // made is removed again when its tables cannot be made. A symbolic link
    // at the path has the file made where it leads, in a folder that is
    // there: no folder is made through a link.
    const QString at = Leads();
    const bool linked = at != mFilePath;
    bool made = false;
    if (linked ? QFileInfo(QFileInfo(at).absolutePath()).isDir() : QDir().mkpath(QFileInfo(at).absolutePath())) {
        QFile empty(at);
        made = empty.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        if (!made && QFileInfo::exists(at))
            return Made::Exists;
    }
    if (!made) {
        *error = NotConnected(); // no folder, or no file made in it
    } else if (!(*error = Connect(mDB, mConnectionName, mFilePath)).isValid()
               && !(*error = MakeTables(mDB, {}, true)).isValid()) {
        mHadFile = true;
        return Made::Made;
    }
    // Leave no half-made file behind, so that the next start tries again;
    // a file with something in it is no longer only this run's.
    Close(mDB);
    if (made && QFileInfo(at).size() == 0) {
        QFile::remove(at);
        for (const StoreSchema::BesideFile& beside : StoreSchema::BesideFiles())
            QFile::remove(at + QLatin1String(beside.suffix));
    }
    return Made::Failed;
}

QString PrefsFileClass::Leads() const
{
    return QFileInfo(mFilePath).isSymLink() ? FileSystemCalls::Leads(mFilePath) : mFilePath;
}

QSqlError PrefsFileClass::Connect(QSqlDatabase& db, const QString& name, const QString& databaseName,
                                  const QString& options)
{
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(databaseName);
    db.setConnectOptions(options);
    if (!db.open())
        return db.lastError().isValid() ? db.lastError() : NotConnected();
    if (&db == &mDB && databaseName == mFilePath) {
        InstallBusyHandler();
        mOpenId = IdOf(mFilePath);
    }
    return QSqlError();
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

bool PrefsFileClass::Removed() const
{
    // A folder that is gone took the file with it.
    return mHadFile && OnFile() && !FolderHidesFile() && !QFileInfo::exists(mFilePath) && !IsBrokenLink();
}

bool PrefsFileClass::IsBrokenLink() const
{
    const QFileInfo path(mFilePath);
    return path.isSymLink() && !path.exists() && !QFileInfo(QFileInfo(Leads()).absolutePath()).isDir();
}

bool PrefsFileClass::FolderHidesFile() const
{
    const QFileInfo folder(QFileInfo(mFilePath).absolutePath());
    return folder.isDir() && !Permits(folder.filePath(), X_OK);
}

bool PrefsFileClass::PathHoldsOpenFile() const
{
    return IdOf(mFilePath) == mOpenId;
}

QSqlError PrefsFileClass::Reconnect()
{
    if (!OnFile())
        return QSqlError();
    Close(mDB);
    // A folder put at the path holds no file: nothing is made there, and
    // nothing is opened (SQLite would open a folder for reading).
    if (QFileInfo(mFilePath).isDir())
        return NotConnected();
    if (Removed()) {
        // Made again whole, never left for SQLite to make empty: a file
        // without its tables would refuse every write.
        QSqlError error;
        switch (MakeFile(&error)) {
        case Made::Made:
            mPresent.clear();
            mSchemaComplete = true;
            mSchemaKnown = true;
            if (mRemake.made)
                mRemake.made({StoreReport::Kind::Removed, StoreSchema::PlayerTablesMissing({})});
            return QSqlError();
        case Made::Failed:
            return error;
        case Made::Exists:
            // Another program made one meanwhile: read as it is.
            mSchemaKnown = false;
            break;
        }
    }
    QSqlError error = Connect(mDB, mConnectionName, mFilePath);
    if (!error.isValid() && !mSchemaKnown)
        error = ReadSchemaLate();
    if (error.isValid())
        Close(mDB);
    return error;
}

QSqlError PrefsFileClass::ReadSchemaLate()
{
    // The file is open for the first time (its folder could not be opened
    // at the start), or it is another file put in place of the run's: which
    // tables it has, and those it lacks made at once when it takes them
    // (all of them in a file made just now); else they come with the next
    // write.
    QSet<QString> present;
    if (QSqlError error = ReadSchema(present); error.isValid())
        return error;
    // Another program's database put in place of the run's file is not
    // written into: it is kept aside as a damaged file is.
    if (QSqlError foreign = KeepAsideIfAnothers(present, mHadFile); foreign.isValid())
        return foreign;
    const bool hadFile = std::exchange(mHadFile, true);
    mSchemaKnown = true;
    const auto atOnce = mBudget.AtMost(0);
    if (hadFile && !StoreSchema::PlayerTablesMissing(present).isEmpty()) {
        // Put in place of the run's file without the player's tables (an
        // empty database, say): made whole as an emptied file is, and told.
        // When it cannot be now, the first statement that meets a missing
        // table makes it so.
        mPresent.clear();
        mSchemaComplete = true;
        Restore(present, nullptr, true);
        return QSqlError();
    }
    mPresent = present;
    mSchemaComplete = StoreSchema::Complete(present);
    if (!mSchemaComplete)
        InTransaction([](QSqlDatabase&) { return QSqlError(); });
    return QSqlError();
}

QSqlError PrefsFileClass::Restore(const QSet<QString>& present, bool* restored, bool replaced)
{
    if (restored)
        *restored = false;
    const QSet<QString> lost = StoreSchema::PlayerTablesMissing(present);
    if (lost.isEmpty())
        return QSqlError();
    // Another program's database (copied over the file, say) takes none of
    // the program's tables: it is kept aside as a damaged file is.
    if (QSqlError foreign = KeepAsideIfAnothers(present, mHadFile); foreign.isValid())
        return foreign;
    if (QSqlError error = MakeTables(mDB, present, true); error.isValid())
        return error;
    mPresent.clear();
    mSchemaComplete = true;
    if (restored)
        *restored = true;
    // Emptied: none of the player's tables is left, and no table of
    // another's either (cut to 0 bytes, say); a file that holds another's
    // tables instead was replaced (another database copied over it).
    const bool none = lost.size() == qsizetype(StoreSchema::PlayerTables().size());
    const bool others = std::any_of(present.begin(), present.end(), [](const QString& name) {
        return !name.startsWith(QLatin1String("sqlite_")) && !StoreSchema::IsObject(name);
    });
    StoreReport::Kind kind = StoreReport::Kind::PartRemoved;
    if (replaced || (none && others))
        kind = StoreReport::Kind::Replaced;
    else if (none)
        kind = StoreReport::Kind::Emptied;
    if (mRemake.made)
        mRemake.made({kind, lost});
    return QSqlError();
}

QSqlError PrefsFileClass::MakeWholeIfLost()
{
    if (!OnFile())
        return QSqlError();
    if (Removed())
        return Reconnect();
    if (!Connected() || FolderHidesFile())
        return QSqlError();
    if (QFileInfo(mFilePath).isFile() && !PathHoldsOpenFile()) {
        // Another file was put at the path: that one is made whole.
        mSchemaKnown = false;
        return Reconnect();
    }
    const auto atOnce = mBudget.AtMost(0);
    return RestoreLostTables();
}

QSqlError PrefsFileClass::RestoreLostTables(bool* restored)
{
    QSet<QString> present;
    if (QSqlError error = ReadSchema(present); error.isValid())
        return error;
    return Restore(present, restored);
}

QSqlError PrefsFileClass::MakeTables(QSqlDatabase& db, const QSet<QString>& present, bool refill)
{
    // One transaction: a kill or a failure anywhere in it leaves the file as
    // it was (absent, or without these tables), never made but not filled.
    StoreTransaction transaction(db);
    if (!transaction.Begun())
        return transaction.Error();
    if (QSqlError error = RunSchema(db, present); error.isValid())
        return error;
    if (refill && mRemake.refill)
        if (QSqlError error = mRemake.refill(db, StoreSchema::PlayerTablesMissing(present)); error.isValid())
            return error;
    return transaction.Commit();
}

QSqlError PrefsFileClass::RunSchema(QSqlDatabase& db, const QSet<QString>& present)
{
    QSqlQuery query(db);
    for (const StoreSchema::Object& object : StoreSchema::Objects()) {
        if (present.contains(QLatin1String(object.name)))
            continue;
        if (QSqlError error = Run(query, object.statement); error.isValid())
            return error;
        if (qstrcmp(object.name, StoreSchema::kVersion) == 0)
            if (QSqlError error = Run(query, StoreSchema::VersionRowStatement(), {StoreSchema::NowText()});
                error.isValid())
                return error;
    }
    return QSqlError();
}

QSqlError PrefsFileClass::ReadSchema(QSet<QString>& present)
{
    return ReadRows(StoreSchema::NamesStatement(), {},
                    [&present](const QSqlQuery& query) { present.insert(query.value(0).toString()); });
}

PrefsFileClass::Problem PrefsFileClass::QuickCheck(QSqlDatabase& db)
{
    // Every page is read; a damaged one shows as a row of text or as the
    // statement's error. SQLite refusing to read the pages or the schema
    // for a cause it does not name ("unsupported file format") is damage
    // too.
    QStringList findings;
    const QSqlError error = ReadRows(db, QStringLiteral("PRAGMA quick_check"), {},
                                     [&findings](const QSqlQuery& query) { findings << query.value(0).toString(); });
    if (error.isValid()) {
        const Problem problem = ProblemOf(error);
        return problem == Problem::None ? Problem::Damaged : problem;
    }
    return findings == QStringList{QStringLiteral("ok")} ? Problem::None : Problem::Damaged;
}

PrefsFileClass::Problem PrefsFileClass::CheckPages()
{
    if (!Connected())
        return Problem::Damaged;
    const Problem problem = QuickCheck(mDB);
    return problem == Problem::Locked || problem == Problem::None ? problem : Problem::Damaged;
}

PrefsFileClass::Problem PrefsFileClass::CheckWritable()
{
    // A change that touches a page makes SQLite take the write lock and
    // create its journal beside the file, which is what a read-only file or
    // folder refuses. It is rolled back before anything reaches the file.
    return ProblemOf(OnWhatIsThere([this]() -> QSqlError {
        if (!Connected())
            return NotConnected();
        StoreTransaction transaction(mDB);
        if (!transaction.Begun())
            return transaction.Error();
        QSqlQuery query(mDB);
        return Run(query, StoreSchema::WriteCheckStatement());
    }));
}

QSqlError PrefsFileClass::OnWhatIsThere(const std::function<QSqlError()>& statement)
{
    const QSqlError error = statement();
    if (!OnFile())
        return error;
    if (IsMissingTable(error) && !FolderHidesFile() && !PathHoldsOpenFile()) {
        // The file the connection has is no longer at the path (removed, or
        // something else put there): what is at the path now is what is
        // made whole and written to.
        StoreLog::Failed("a statement", error, "the file is no longer at its path: went to what is there now");
        mSchemaKnown = false;
        if (QSqlError reconnected = Reconnect(); reconnected.isValid())
            return reconnected;
        return statement();
    }
    if (IsMissingTable(error)) {
        // Another program took tables away, or emptied the file (cut to 0
        // bytes, SQLite reads an empty database): they are made again, filled
        // with what the run knows, before the statement runs again.
        StoreLog::Failed("a statement", error, "the file lost tables: made whole again");
        bool restored = false;
        if (QSqlError failed = RestoreLostTables(&restored); failed.isValid())
            return failed;
        return restored ? statement() : error;
    }
    // SQLite says the same of a file whose folder cannot be searched now:
    // that is no file gone, and the connection it has still reads it.
    if (!IsMoved(error) || FolderHidesFile())
        return error;
    // The file was replaced or removed since the connection opened it, and
    // SQLite writes nothing to it then: the write goes to what is at the
    // path now, a file removed being made again whole.
    StoreLog::Failed("a write", error, "the file was replaced or removed: written to what is at its path now");
    mSchemaKnown = false;
    if (QSqlError reconnected = Reconnect(); reconnected.isValid())
        return reconnected;
    return statement();
}

QSqlError PrefsFileClass::KeepAsideIfAnothers(const QSet<QString>& present, bool whileRunning)
{
    const bool tables = std::any_of(present.begin(), present.end(),
                                    [](const QString& name) { return !name.startsWith(QLatin1String("sqlite_")); });
    if (!tables || present.contains(QLatin1String(StoreSchema::kVersion)))
        return QSqlError();
    if (!whileRunning
        && StoreSchema::PlayerTablesMissing(present).size() != qsizetype(StoreSchema::PlayerTables().size()))
        return QSqlError();
    mForeign = true;
    return QSqlError(QString(), QStringLiteral("file is not a database: another program's database"),
                     QSqlError::ConnectionError, QString::number(SQLITE_NOTADB));
}

bool PrefsFileClass::IsMoved(const QSqlError& error)
{
    return error.nativeErrorCode() == QString::number(SQLITE_READONLY_DBMOVED);
}

bool PrefsFileClass::IsMissingTable(const QSqlError& error)
{
    return error.nativeErrorCode() == QString::number(SQLITE_ERROR)
           && error.databaseText().startsWith(QLatin1String("no such table"));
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

bool PrefsFileClass::WaitOn(int count)
{
    qint64 left = mBudget.Busy(count);
    // A signal is waiting for the quit, which must not wait behind this.
    if (Platform::TerminationRequested() && !Platform::SessionEnding())
        return false;
    if (const qint64 session = Platform::SessionTimeLeft(); session >= 0)
        left = std::min(left, session);
    if (left <= 0)
        return false;
    // The windows repaint meanwhile; what the player types waits, and so
    // does the quit a signal asks for (it would close this connection) or
    // the last window's closing posts.
    QElapsedTimer step;
    step.start();
    if (QCoreApplication* application = QCoreApplication::instance();
        application && QThread::currentThread() == application->thread()) {
        const auto waiting = mBudget.Wait();
        const QuitDeferral deferral(*application, mQuitDeferred);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    }
    if (const qint64 spent = step.elapsed(); spent < kWaitStepMs)
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(kWaitStepMs - spent, left)));
    return true;
}

void PrefsFileClass::PassOnDeferredQuit()
{
    if (!std::exchange(mQuitDeferred, false))
        return;
    if (QCoreApplication* application = QCoreApplication::instance())
        QCoreApplication::postEvent(application, new QEvent(QEvent::Quit));
}

// ---- statements ----------------------------------------------------------------------

QSqlError PrefsFileClass::Prepare(QSqlQuery& query, const QString& sql)
{
    if (!query.prepare(sql))
        return query.lastError();
    return QSqlError();
}

QSqlError PrefsFileClass::Run(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (QSqlError error = Prepare(query, sql); error.isValid())
        return error;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return Exec(query);
}

QSqlError PrefsFileClass::Exec(QSqlQuery& query)
{
    return query.exec() ? QSqlError() : query.lastError();
}

QSqlError PrefsFileClass::InTransaction(const Statements& statements)
{
    // A path that no longer leads to the file the connection has (a
    // symbolic link removed, or made to lead elsewhere, which SQLite does
    // not see) is a file removed or replaced: the write goes to what is at
    // the path now, as it does when SQLite finds its file gone.
    if (OnFile() && Connected() && !FolderHidesFile() && !PathHoldsOpenFile()) {
        StoreLog::Found("the path leads elsewhere than the open file", "written to what is there now");
        mSchemaKnown = false;
        if (QSqlError reconnected = Reconnect(); reconnected.isValid())
            return reconnected;
    }
    return OnWhatIsThere([this, &statements] { return TransactionOnce(statements); });
}

QSqlError PrefsFileClass::TransactionOnce(const Statements& statements)
{
    if (!Connected())
        return NotConnected();
    std::optional<StoreTransaction> transaction(std::in_place, mDB);
    if (!transaction->Begun())
        return transaction->Error();
    if (OnFile() && !mSchemaComplete) {
        // The tables the file lacks come first. A repair the file refuses
        // for a reason of its own (duplicate rows under a missing unique
        // index) is given up, and the write goes on without it.
        if (QSqlError error = RunSchema(mDB, mPresent); error.isValid()) {
            if (ProblemOf(error) != Problem::None)
                return error;
            mSchemaComplete = true;
            transaction.emplace(mDB);
            if (!transaction->Begun())
                return transaction->Error();
        }
    }
    // The statements' queries are gone when they return, before the commit.
    if (QSqlError error = statements(mDB); error.isValid())
        return error;
    if (QSqlError error = transaction->Commit(); error.isValid())
        return error;
    if (OnFile())
        mSchemaComplete = true;
    return QSqlError();
}

QSqlError PrefsFileClass::ReadRow(QSqlDatabase& db, const QString& sql, const QVariantList& values,
                                  const std::function<void(const QSqlQuery&)>& read, bool* found)
{
    if (found)
        *found = false;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (QSqlError error = Run(query, sql, values); error.isValid())
        return error;
    if (!query.next())
        return query.lastError();
    if (found)
        *found = true;
    read(query);
    return QSqlError();
}

QSqlError PrefsFileClass::ReadRow(const QString& sql, const QVariantList& values,
                                  const std::function<void(const QSqlQuery&)>& read, bool* found)
{
    if (!Connected())
        return NotConnected();
    return ReadRow(mDB, sql, values, read, found);
}

QSqlError PrefsFileClass::ReadRows(const QString& sql, const QVariantList& values,
                                   const std::function<void(const QSqlQuery&)>& read)
{
    if (!Connected())
        return NotConnected();
    return ReadRows(mDB, sql, values, read);
}

QSqlError PrefsFileClass::ReadRows(QSqlDatabase& db, const QString& sql, const QVariantList& values,
                                   const std::function<void(const QSqlQuery&)>& read)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (QSqlError error = Run(query, sql, values); error.isValid())
        return error;
    while (query.next())
        read(query);
    return query.lastError();
}

// ---- problems -------------------------------------------------------------------------------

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

PrefsFileClass::Problem PrefsFileClass::Diagnose(const QSqlError& error)
{
    const Problem problem = ProblemOf(error);
    if (problem != Problem::None || !error.isValid() || !OnFile())
        return problem;
    return CheckOnDisk();
}

PrefsFileClass::Problem PrefsFileClass::CheckOnDisk()
{
    if (!OnFile() || !QFileInfo(mFilePath).isFile())
        return Problem::None;
    // A connection of its own, reading only and never waiting: it reads the
    // pages from the disk, not what this run's connection keeps of them.
    const QString name = mConnectionName + QStringLiteral("-check");
    Problem found = Problem::None;
    {
        QSqlDatabase check;
        // A lock or the system's failure tells nothing of the pages.
        if (!Connect(check, name, mFilePath, QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=0")).isValid()
            && QuickCheck(check) == Problem::Damaged)
            found = Problem::Damaged;
        check.close();
        check = QSqlDatabase();
    }
    QSqlDatabase::removeDatabase(name);
    if (found == Problem::Damaged)
        StoreLog::Found("the check of the file on the disk found it damaged", "healed");
    return found;
}

StoreReport::Kind PrefsFileClass::KindOf(Problem problem) const
{
    switch (problem) {
    case Problem::Damaged:
        return StoreReport::Kind::Damaged;
    case Problem::Locked:
        return StoreReport::Kind::Locked;
    case Problem::Unreadable:
        return StoreReport::Kind::Unreadable;
    case Problem::ReadOnly:
    case Problem::DiskError: {
        // SQLite says read-only, or that it cannot open a file, for the
        // file, for its folder when it cannot make its journal there, and
        // for a folder that cannot be opened at all: what is in the way is
        // asked of the file system.
        if (QFileInfo(mFilePath).isDir())
            return StoreReport::Kind::NotAFile;
        if (IsBrokenLink())
            return StoreReport::Kind::BrokenLink;
        const QString folder = QFileInfo(mFilePath).absolutePath();
        if (!Permits(folder, X_OK))
            return StoreReport::Kind::FolderUnreachable;
        if (problem == Problem::DiskError)
            return StoreReport::Kind::DiskError;
        if (!Permits(folder, W_OK))
            return StoreReport::Kind::ReadOnlyFolder;
        return StoreReport::Kind::ReadOnlyFile;
    }
    case Problem::Full:
        return StoreReport::Kind::Full;
    case Problem::None:
        break;
    }
    return StoreReport::Kind::Statement;
}
