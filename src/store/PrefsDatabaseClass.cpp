#include "store/PrefsDatabaseClass.h"

#include "platform/Termination.h"
#include "store/PrefKeys.h"
#include "store/SalvagedFileClass.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QStandardPaths>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// ---- the schema ------------------------------------------------------------
// The statements that make a new file, in this order. The Version row follows
// its table. A file that lacks some of these objects gets them when opened.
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

// True when present names every object of the schema.
bool SchemaComplete(const QSet<QString>& present)
{
    return std::all_of(std::begin(kSchema), std::end(kSchema),
                       [&present](const SchemaObject& object) { return present.contains(QLatin1String(object.name)); });
}

// How long a statement waits for another program's lock (SetLockWait).
int gLockWait = 5000;
// The copy of a file that cannot be used waits for a lock at most this long.
constexpr int kCopyLockWait = 500;
// While writes are held, an ordinary write tries the file again waiting at
// most this long for a lock.
constexpr int kHeldRetryWait = 100;
// ... and, while it is a lock that holds them, at most once in this long.
constexpr qint64 kHeldRetryPause = 1000;

PrefsDatabaseClass::ReportHandler gReportHandler;

const QString kInsertVersion =
    QStringLiteral("INSERT INTO Version (VersionNumber, Timestamp) VALUES ('1.0', ?)");

// Stores one preference: key, Timestamp, value in its text form.
const QString kUpsertPref =
    QStringLiteral("INSERT INTO Prefs (PrefName, Timestamp, PrefValue) VALUES (?, ?, ?) "
                   "ON CONFLICT(PrefName) DO UPDATE SET Timestamp=excluded.Timestamp, "
                   "PrefValue=excluded.PrefValue");

// ---- statistics columns ----------------------------------------------------
// Column order of the Stats table; each holds the field of the same name.
struct StatColumn
{
    const char* name;
    std::int32_t StatClass::*field;
};

constexpr StatColumn kStatColumns[] = {
    {"TotalGameTime", &StatClass::mTotalGameTime},
    {"TotalWinTime", &StatClass::mTotalWinTime},
    {"CurrentStreak", &StatClass::mCurrentStreak},
    {"CurrentStreakDirection", &StatClass::mCurrentStreakDirection},
    {"HighestScore", &StatClass::mHighestScore},
    {"LongestLossStreak", &StatClass::mLongestLossStreak},
    {"LongestWinStreak", &StatClass::mLongestWinStreak},
    {"LongestWinTime", &StatClass::mLongestWinTime},
    {"LowestScore", &StatClass::mLowestScore},
    {"Score", &StatClass::mScore},
    {"ShortestWinTime", &StatClass::mShortestWinTime},
    {"Total", &StatClass::mTotal},
    {"TotalWithoutUndo", &StatClass::mTotalWithoutUndo},
    {"Wins", &StatClass::mWins},
    {"WinnableGamesWins", &StatClass::mWinnableGamesWins},
    {"FewestWinMoves", &StatClass::mFewestWinMoves},
    {"MostWinMoves", &StatClass::mMostWinMoves},
};

QString StatColumnList()
{
    QStringList names;
    for (const StatColumn& column : kStatColumns)
        names << QLatin1String(column.name);
    return names.join(QStringLiteral(", "));
}

// INSERT ... ON CONFLICT DO UPDATE of all seventeen columns and the Timestamp.
QString StatsUpsertStatement()
{
    QStringList placeholders;
    QStringList updates;
    for (const StatColumn& column : kStatColumns) {
        placeholders << QStringLiteral("?");
        updates << QStringLiteral("%1=excluded.%1").arg(QLatin1String(column.name));
    }
    return QStringLiteral("INSERT INTO Stats (GameName, Timestamp, %1) VALUES (?, ?, %2) "
                          "ON CONFLICT(GameName) DO UPDATE SET Timestamp=excluded.Timestamp, %3")
        .arg(StatColumnList(), placeholders.join(QStringLiteral(", ")), updates.join(QStringLiteral(", ")));
}

const QString& StatsSelectStatement()
{
    static const QString statement = QStringLiteral("SELECT %1 FROM Stats WHERE GameName = ?").arg(StatColumnList());
    return statement;
}

// The tables an in-memory copy takes over, with every column the program
// reads or writes. The Version row is the copy's own.
QList<std::pair<QString, QString>> CopiedTables()
{
    return {
        {QStringLiteral("Prefs"), QStringLiteral("PrefName, Timestamp, PrefValue")},
        {QStringLiteral("Stats"), QStringLiteral("GameName, Timestamp, ") + StatColumnList()},
        {QStringLiteral("SaveGame"), QStringLiteral("GameName, Timestamp, GameData, GameNumber, IsWinnable")},
        {QStringLiteral("CardSizes"), QStringLiteral("GameName, Timestamp, CardSize")},
        // With its rows' ids: an upload deletes exactly the rows it sent.
        {QStringLiteral("UnsyncedWinnableGames"), QStringLiteral("rowid, GameName, Code1, Code2")},
        {QStringLiteral("WinnableGames"), QStringLiteral("GameName, GameNumber, IsWon")},
    };
}

// ---- values ----------------------------------------------------------------
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString NowText()
{
    return QDateTime::currentDateTime().toString(kDateTimeFormat);
}

// A stored number as a 32-bit integer; false for anything else.
bool ToInt32(const QVariant& value, qint32& out)
{
    if (!value.isValid() || value.isNull())
        return false;
    bool ok = false;
    qlonglong n = 0;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        n = value.toString().trimmed().toLongLong(&ok, 10);
    else if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        ok = d == static_cast<double>(static_cast<qlonglong>(d));
        n = static_cast<qlonglong>(d);
    } else
        n = value.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return false;
    out = static_cast<qint32>(n);
    return true;
}

qint32 ToInt32Or(const QVariant& value, qint32 fallback)
{
    qint32 n = fallback;
    return ToInt32(value, n) ? n : fallback;
}

// One row of StatsSelectStatement; a value that is no 32-bit integer reads as 0.
void ReadStatColumns(const QSqlQuery& query, StatClass& stat)
{
    int i = 0;
    for (const StatColumn& column : kStatColumns)
        stat.*column.field = ToInt32Or(query.value(i++), 0);
}

// The one text form every preference value is stored in.
QVariant PrefTextForm(const QVariant& value)
{
    if (!value.isValid())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::QColor: {
        const QColor color = value.value<QColor>();
        return QString::asprintf("#%02X%02X%02X", color.red(), color.green(), color.blue());
    }
    default: {
        QString text = value.toString();
        if (text.isNull())
            text = QStringLiteral(""); // an empty text, not NULL
        return text;
    }
    }
}

// The deal number in the queue's Code1 form: Base64 of its decimal text.
QString EncodeQueuedNumber(qint32 number)
{
    return QString::fromLatin1(QByteArray::number(number).toBase64());
}

bool DecodeQueuedNumber(const QVariant& code, qint32& number)
{
    if (!code.isValid() || code.isNull())
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(code.toString().trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    bool ok = false;
    const qlonglong n = decoded.decoded.toLongLong(&ok, 10);
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return false;
    number = static_cast<qint32>(n);
    return true;
}

// Base64 broken into lines of 76 characters joined by "\n".
QByteArray EncodeGameData(const QByteArray& data)
{
    const QByteArray base64 = data.toBase64();
    QByteArray text;
    text.reserve(base64.size() + base64.size() / 76 + 1);
    for (qsizetype i = 0; i < base64.size(); i += 76) {
        if (i > 0)
            text += '\n';
        text += base64.mid(i, 76);
    }
    return text;
}

} // namespace

// ---- opening and closing -----------------------------------------------------

PrefsDatabaseClass::PrefsDatabaseClass()
{
    Open(FilePath());
}

PrefsDatabaseClass::PrefsDatabaseClass(const QString& filePath)
{
    Open(filePath);
}

PrefsDatabaseClass::~PrefsDatabaseClass()
{
    Disconnect();
}

QString PrefsDatabaseClass::FileName()
{
    return QStringLiteral("com.corvane.quintell.prefs");
}

QString PrefsDatabaseClass::FilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
           + FileName();
}

bool PrefsDatabaseClass::IsOpen() const
{
    return mDB.isValid() && mDB.isOpen();
}

bool PrefsDatabaseClass::HoldsWrites() const
{
    return mFile.isValid();
}

void PrefsDatabaseClass::SetReportHandler(ReportHandler handler)
{
    gReportHandler = std::move(handler);
}

int PrefsDatabaseClass::LockWait()
{
    return gLockWait;
}

void PrefsDatabaseClass::SetLockWait(int milliseconds)
{
    gLockWait = std::max(0, milliseconds);
}

void PrefsDatabaseClass::Open(const QString& filePath)
{
    static int connections = 0;
    mConnectionName = QStringLiteral("quintell-prefs-%1").arg(++connections);
    mFilePath = filePath;
    if (QFileInfo::exists(filePath))
        OpenExisting();
    else
        Create();
}

void PrefsDatabaseClass::OpenExisting()
{
    // SQLite reads the file lazily: reading the schema is what finds a file
    // that is no database at all. A file cut short is never opened as it is
    // (SQLite might read what is missing as zeros).
    QSet<QString> present;
    if (SalvagedFileClass::IsCutShort(mFilePath)
        || !Connect(mFilePath, QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(gLockWait)) || !ReadSchema(present)) {
        const QSqlError error = mError;
        const FileProblem problem = ProblemOf(error);
        Disconnect();
        mError = QSqlError();
        mQuiet = true;
        // A file SQLite can still read in a plainer way (one cut short, one
        // in WAL mode in a read-only folder) is kept as a copy, as a damaged
        // one is. A lock that keeps even readers out, or a file whose schema
        // cannot be read, ends the program.
        bool readable = false;
        if (problem != FileProblem::Locked && MoveToMemoryCopy(&readable) && readable) {
            const bool folder = problem == FileProblem::ReadOnly || problem == FileProblem::DiskError;
            Report(MakeReport(folder ? KindOf(FileProblem::ReadOnly) : StoreReport::Kind::Damaged,
                              StoreReport::Outcome::NotKept, true, error));
            return;
        }
        Disconnect();
        mOpenStatus = OpenStatus::OpenFailed;
        StoreReport::Kind kind = StoreReport::Kind::NotADatabase;
        if (problem == FileProblem::Locked || problem == FileProblem::ReadOnly)
            kind = KindOf(problem);
        Report(MakeReport(kind, StoreReport::Outcome::Quit, true, error));
        return;
    }

    const FileProblem problem = CheckFile();
    if (problem == FileProblem::Damaged) {
        MoveToMemoryCopy();
        Report(MakeReport(StoreReport::Kind::Damaged, StoreReport::Outcome::NotKept, true));
        return;
    }
    mOpenStatus = OpenStatus::Opened;
    if (problem != FileProblem::None) {
        // A sound file that cannot take writes now: the run reads its copy
        // and keeps its writes (the missing tables first) for when it can.
        if (HoldWrites(problem, true)) {
            if (!SchemaComplete(present))
                mHeld.append([this, present](QSqlDatabase& db) { return RunSchema(db, present); });
            return;
        }
        MoveToMemoryCopy();
        Report(MakeReport(KindOf(problem), StoreReport::Outcome::NotKept, true));
        return;
    }

    AddMissingSchema(present);
    {
        // The version is read and ignored: there is nothing to migrate.
        QSqlQuery query(mDB);
        if (Run(query, QStringLiteral("SELECT VersionNumber FROM Version")) && query.next())
            (void)query.value(0).toString();
    }
    ReportError();
}

void PrefsDatabaseClass::Create()
{
    const QFileInfo file(mFilePath);
    if (QDir().mkpath(file.absolutePath())
        && Connect(mFilePath, QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(gLockWait)) && CreateSchema(mDB)) {
        mOpenStatus = OpenStatus::Created;
        return;
    }
    // Leave no half-made file behind: the next start tries again.
    const bool made = QFileInfo::exists(mFilePath);
    Disconnect();
    if (made) {
        QFile::remove(mFilePath);
        QFile::remove(mFilePath + QStringLiteral("-journal"));
    }
    const QSqlError error = std::exchange(mError, QSqlError());
    mQuiet = true;
    Report(MakeReport(StoreReport::Kind::CannotCreate, StoreReport::Outcome::NotKept, true, error));
    // This run keeps its records in memory: everything works, nothing is kept.
    mConnectionName += QStringLiteral("-memory");
    if (Connect(QStringLiteral(":memory:")) && CreateSchema(mDB))
        mOpenStatus = OpenStatus::InMemory;
    else {
        Disconnect();
        mOpenStatus = OpenStatus::Unopened;
    }
    mError = QSqlError();
}

bool PrefsDatabaseClass::Connect(const QString& databaseName, const QString& options)
{
    mDB = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mConnectionName);
    mDB.setDatabaseName(databaseName);
    mDB.setConnectOptions(options);
    if (!mDB.open()) {
        NoteError(mDB.lastError());
        return false;
    }
    return true;
}

void PrefsDatabaseClass::Close(QSqlDatabase& db)
{
    if (!db.isValid())
        return;
    const QString name = db.connectionName();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

void PrefsDatabaseClass::Disconnect()
{
    Close(mFile);
    Close(mDB);
    mHeld.clear();
}

bool PrefsDatabaseClass::CreateSchema(QSqlDatabase& db)
{
    return InTransaction(db, [this](QSqlDatabase& target) { return RunSchema(target, {}); });
}

bool PrefsDatabaseClass::RunSchema(QSqlDatabase& db, const QSet<QString>& present)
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

bool PrefsDatabaseClass::ReadSchema(QSet<QString>& present)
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

// Makes the tables and indexes that are missing (a file left half-made by an
// older run).
void PrefsDatabaseClass::AddMissingSchema(const QSet<QString>& present)
{
    if (SchemaComplete(present))
        return;
    // A repair that fails (duplicate rows under a missing unique index) is
    // reported; the file stays as it is.
    InTransaction(mDB, [this, &present](QSqlDatabase& db) { return RunSchema(db, present); });
}

PrefsDatabaseClass::FileProblem PrefsDatabaseClass::CheckFile()
{
    {
        // Every page is read; a damaged one shows as a row of text or as
        // the statement's error.
        QSqlQuery query(mDB);
        query.setForwardOnly(true);
        if (!Run(query, QStringLiteral("PRAGMA quick_check"))) {
            const FileProblem problem = ProblemOf(mError);
            mError = QSqlError();
            return problem == FileProblem::Locked ? problem : FileProblem::Damaged;
        }
        QStringList findings;
        while (query.next())
            findings << query.value(0).toString();
        if (query.lastError().isValid()) {
            const FileProblem problem = ProblemOf(query.lastError());
            return problem == FileProblem::Locked ? problem : FileProblem::Damaged;
        }
        if (findings != QStringList{QStringLiteral("ok")})
            return FileProblem::Damaged;
    }
    // A change that touches a page makes SQLite take the write lock and
    // create its journal beside the file, which is what a read-only file or
    // folder refuses. It is rolled back before anything reaches the file.
    FileProblem problem = FileProblem::None;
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

bool PrefsDatabaseClass::MoveToMemoryCopy(bool* readable)
{
    mQuiet = true;
    mOpenStatus = OpenStatus::InMemoryCopy;
    mError = QSqlError();
    if (HoldsWrites()) {
        // The copy the run reads from stays; what was kept for the file goes.
        Close(mFile);
        mHeld.clear();
        if (readable)
            *readable = true;
        return true;
    }
    Disconnect();
    mConnectionName += QStringLiteral("-copy");
    if (!Connect(QStringLiteral(":memory:")) || !CreateSchema(mDB)) {
        Disconnect();
        mOpenStatus = OpenStatus::Unopened;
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

bool PrefsDatabaseClass::OpenForCopy(QSqlDatabase& source, const QString& name) const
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

bool PrefsDatabaseClass::LoadSalvaged(QSqlDatabase& memory) const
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
    for (const auto& [table, columns] : CopiedTables()) {
        const QStringList names = columns.split(QStringLiteral(", "));
        QStringList placeholders;
        for (qsizetype i = 0; i < names.size(); ++i)
            placeholders << QStringLiteral("?");
        if (!query.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                               .arg(table, columns, placeholders.join(QStringLiteral(", ")))))
            continue;
        for (const QVariantList& row : file.Rows(table, names)) {
            for (qsizetype i = 0; i < row.size(); ++i)
                query.bindValue(int(i), row[i]);
            query.exec();
        }
    }
    query.finish();
    return query.exec(QStringLiteral("COMMIT"));
}

// Every row that can be read, table by table; a table that fails part way
// keeps the rows read before the failure.
bool PrefsDatabaseClass::CopyRows(QSqlDatabase& source, QSqlDatabase& target)
{
    bool whole = true;
    for (const auto& [table, columns] : CopiedTables()) {
        QSqlQuery read(source);
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("SELECT %1 FROM %2").arg(columns, table))) {
            whole = false;
            continue;
        }
        const int count = int(columns.count(QLatin1Char(',')) + 1);
        QStringList placeholders;
        for (int i = 0; i < count; ++i)
            placeholders << QStringLiteral("?");
        QSqlQuery write(target);
        if (!write.exec(QStringLiteral("BEGIN")))
            continue;
        if (write.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                              .arg(table, columns, placeholders.join(QStringLiteral(", "))))) {
            while (read.next()) {
                for (int i = 0; i < count; ++i)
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

bool PrefsDatabaseClass::HoldWrites(FileProblem problem, bool atOpening)
{
    QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mConnectionName + QStringLiteral("-held"));
    copy.setDatabaseName(QStringLiteral(":memory:"));
    if (!copy.open() || !CreateSchema(copy)) {
        Close(copy);
        mError = QSqlError();
        return false;
    }
    // The file's own connection reads it: a reader can read while another
    // program holds the write lock, and the file's rows are the run's.
    SetWait(mDB, WaitNow(kCopyLockWait));
    if (!CopyRows(mDB, copy) && atOpening) {
        // The run must not start from less than the file holds: its writes
        // (the typed preferences at the end, say) would replace what it did
        // not read.
        Close(copy);
        mError = QSqlError();
        return false;
    }
    mFile = mDB;
    mDB = copy;
    mHeldProblem = problem;
    mError = QSqlError();
    Report(MakeReport(KindOf(problem), StoreReport::Outcome::KeptForLater, atOpening));
    return true;
}

bool PrefsDatabaseClass::WriteHeld(int wait, const Statements* also)
{
    if (!HoldsWrites())
        return true;
    // Nothing to write proves nothing of the file.
    if (mHeld.isEmpty() && !also)
        return false;
    if (mHeldProblem != FileProblem::Locked && !ReopenFile())
        return false;
    SetWait(mFile, wait);
    const QList<Statements> held = mHeld;
    const bool written = InTransaction(mFile, [&held, also](QSqlDatabase& db) {
        for (const Statements& statements : held) {
            if (!statements(db))
                return false;
        }
        return !also || (*also)(db);
    });
    const QSqlError error = std::exchange(mError, QSqlError());
    if (written) {
        StopHolding();
        return true;
    }
    const FileProblem problem = ProblemOf(error);
    if (problem == FileProblem::None && also) {
        // The new write failed for a reason of its own: what was kept may
        // still land without it (and the write is then reported as failed).
        WriteHeld(wait, nullptr);
        return false;
    }
    if (problem == FileProblem::Damaged) {
        MoveToMemoryCopy();
        Report(MakeReport(StoreReport::Kind::Damaged, StoreReport::Outcome::NotKept, false, error));
    } else if (problem == FileProblem::None) {
        // The file refuses what was kept for a reason of its own (its
        // tables changed behind the program's back): that is lost, and the
        // run goes back to the file as it is.
        Report(MakeReport(StoreReport::Kind::Statement, StoreReport::Outcome::Lost, false, error));
        StopHolding();
    } else {
        mHeldProblem = problem;
    }
    return false;
}

bool PrefsDatabaseClass::ReopenFile()
{
    // SQLite opened a file it could not write for reading only, and keeps
    // it so: a file made writable again needs a new connection.
    const QString name = mFile.connectionName();
    Close(mFile);
    mFile = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    mFile.setDatabaseName(mFilePath);
    if (mFile.open())
        return true;
    NoteError(mFile.lastError());
    mHeldProblem = ProblemOf(std::exchange(mError, QSqlError()));
    if (mHeldProblem == FileProblem::None)
        mHeldProblem = FileProblem::DiskError;
    return false;
}

void PrefsDatabaseClass::StopHolding()
{
    Close(mDB);
    mDB = mFile;
    mFile = QSqlDatabase();
    mHeld.clear();
    mHeldProblem = FileProblem::None;
    SetWait(mDB, gLockWait);
}

void PrefsDatabaseClass::SetWait(QSqlDatabase& db, int milliseconds)
{
    const QVariant handle = db.isValid() && db.driver() ? db.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        if (sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData()))
            sqlite3_busy_timeout(connection, milliseconds);
    }
}

int PrefsDatabaseClass::WaitNow(int wanted)
{
    const qint64 left = Platform::SessionTimeLeft();
    return left < 0 ? wanted : int(std::clamp<qint64>(left, 0, wanted));
}

StoreReport::Kind PrefsDatabaseClass::KindOf(FileProblem problem) const
{
    switch (problem) {
    case FileProblem::Damaged:
        return StoreReport::Kind::Damaged;
    case FileProblem::Locked:
        return StoreReport::Kind::Locked;
    case FileProblem::ReadOnly: {
        // SQLite says read-only for the file, or for its folder when it
        // cannot make its journal there. Opening for writing changes nothing.
        QFile writable(mFilePath);
        return writable.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) ? StoreReport::Kind::ReadOnlyFolder
                                                                              : StoreReport::Kind::ReadOnlyFile;
    }
    case FileProblem::Full:
        return StoreReport::Kind::Full;
    case FileProblem::DiskError:
        return StoreReport::Kind::DiskError;
    case FileProblem::None:
        break;
    }
    return StoreReport::Kind::Statement;
}

StoreReport PrefsDatabaseClass::MakeReport(StoreReport::Kind kind, StoreReport::Outcome outcome, bool atOpening,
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

void PrefsDatabaseClass::Report(const StoreReport& report)
{
    if (report.outcome == StoreReport::Outcome::NotKept)
        mCopyKind = report.kind;
    if (gReportHandler) {
        gReportHandler(report);
        return;
    }
    qWarning("Preferences file %s: problem %d, outcome %d (%s %s)", qUtf8Printable(report.file), int(report.kind),
             int(report.outcome), qUtf8Printable(report.code), qUtf8Printable(report.text));
}

PrefsDatabaseClass::FileProblem PrefsDatabaseClass::ProblemOf(const QSqlError& error)
{
    if (!error.isValid())
        return FileProblem::None;
    // SQLite's result codes (an extended code holds its primary code in its
    // low byte); the driver leaves some errors without their code, and those
    // are known by SQLite's text.
    bool numbered = false;
    const int code = error.nativeErrorCode().toInt(&numbered);
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FileProblem::Locked;
    case SQLITE_READONLY:
        return FileProblem::ReadOnly;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return FileProblem::DiskError;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return FileProblem::Damaged;
    case SQLITE_FULL:
        return FileProblem::Full;
    default:
        break;
    }
    if (numbered && code != 0)
        return FileProblem::None;
    const QString text = error.databaseText();
    const std::pair<const char*, FileProblem> texts[] = {
        {"database is locked", FileProblem::Locked},
        {"database table is locked", FileProblem::Locked},
        {"attempt to write a readonly database", FileProblem::ReadOnly},
        {"disk I/O error", FileProblem::DiskError},
        {"unable to open database file", FileProblem::DiskError},
        {"database disk image is malformed", FileProblem::Damaged},
        {"file is not a database", FileProblem::Damaged},
        {"database or disk is full", FileProblem::Full},
    };
    for (const auto& [known, problem] : texts)
        if (text.startsWith(QLatin1String(known)))
            return problem;
    return FileProblem::None;
}

void PrefsDatabaseClass::Release()
{
    if (!IsOpen())
        return;
    ReportError();
    if (HoldsWrites() && !WriteHeld(WaitNow(gLockWait)) && HoldsWrites())
        Report(MakeReport(KindOf(mHeldProblem), StoreReport::Outcome::Lost, false));
    Disconnect();
}

// ---- statements --------------------------------------------------------------

bool PrefsDatabaseClass::Prepare(QSqlQuery& query, const QString& sql)
{
    if (!query.prepare(sql)) {
        NoteError(query.lastError());
        return false;
    }
    return true;
}

bool PrefsDatabaseClass::Run(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!Prepare(query, sql))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return RunPrepared(query);
}

bool PrefsDatabaseClass::RunPrepared(QSqlQuery& query)
{
    if (!query.exec()) {
        NoteError(query.lastError());
        return false;
    }
    return true;
}

// The transaction statements run as statements of their own, so that a
// failure keeps SQLite's code. The write lock is taken at the start: a lock
// held by another program is waited for before anything is done.
bool PrefsDatabaseClass::Begin(QSqlDatabase& db)
{
    QSqlQuery query(db);
    return Run(query, QStringLiteral("BEGIN IMMEDIATE"));
}

bool PrefsDatabaseClass::Commit(QSqlDatabase& db)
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

void PrefsDatabaseClass::Rollback(QSqlDatabase& db)
{
    QSqlQuery query(db);
    query.exec(QStringLiteral("ROLLBACK"));
}

bool PrefsDatabaseClass::InTransaction(QSqlDatabase& db, const Statements& statements)
{
    if (!Begin(db))
        return false;
    // The statements' queries are gone when they return, before the commit.
    if (!statements(db)) {
        Rollback(db);
        return false;
    }
    return Commit(db);
}

bool PrefsDatabaseClass::Apply(const Statements& statements)
{
    if (!IsOpen())
        return false;
    if (HoldsWrites()) {
        // What is kept goes first, with a short wait: a lock that is still
        // held must not freeze the windows at every write (nor a run of
        // writes, as at a quit, wait once for each).
        if (mHeldProblem != FileProblem::Locked || !mLastTry.isValid() || mLastTry.hasExpired(kHeldRetryPause)) {
            if (WriteHeld(WaitNow(std::min(gLockWait, kHeldRetryWait)), &statements)) {
                ReportError();
                return true;
            }
            mLastTry.start();
        }
        if (HoldsWrites()) {
            const bool made = InTransaction(mDB, statements);
            if (made)
                mHeld.append(statements);
            ReportError();
            return made;
        }
        if (!IsOpen())
            return false;
    }
    // Still here: the run is on the file (or in memory for good).
    const bool onFile = mOpenStatus == OpenStatus::Opened || mOpenStatus == OpenStatus::Created;
    if (onFile)
        SetWait(mDB, WaitNow(gLockWait));
    if (InTransaction(mDB, statements)) {
        ReportError();
        return true;
    }
    const FileProblem problem = ProblemOf(mError);
    const bool transient = problem != FileProblem::None && problem != FileProblem::Damaged;
    if (onFile && transient && HoldWrites(problem, false)) {
        // The file cannot take it now: the copy does, and it is kept.
        const bool made = InTransaction(mDB, statements);
        if (made)
            mHeld.append(statements);
        ReportError();
        return made;
    }
    if (problem == FileProblem::Damaged && !mQuiet) {
        // The run goes on with its copy, where this write is made.
        const QSqlError error = std::exchange(mError, QSqlError());
        MoveToMemoryCopy();
        Report(MakeReport(StoreReport::Kind::Damaged, StoreReport::Outcome::NotKept, false, error));
        const bool made = IsOpen() && InTransaction(mDB, statements);
        mError = QSqlError();
        return made;
    }
    ReportError();
    return false;
}

bool PrefsDatabaseClass::Write(const QString& sql, const QVariantList& values)
{
    return Apply([this, sql, values](QSqlDatabase& db) {
        QSqlQuery query(db);
        return Run(query, sql, values);
    });
}

bool PrefsDatabaseClass::ReadRow(QSqlDatabase& db, const QString& sql, const QVariantList& values,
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

bool PrefsDatabaseClass::ReadRow(const QString& sql, const QVariantList& values,
                                 const std::function<void(const QSqlQuery&)>& read)
{
    return ReadRow(mDB, sql, values, read);
}

void PrefsDatabaseClass::ReadRows(const QString& sql, const QVariantList& values,
                                  const std::function<void(const QSqlQuery&)>& read)
{
    QSqlQuery query(mDB);
    query.setForwardOnly(true);
    if (!Run(query, sql, values))
        return;
    while (query.next())
        read(query);
    NoteError(query.lastError());
}

void PrefsDatabaseClass::NoteError(const QSqlError& error)
{
    if (!mError.isValid() && error.isValid())
        mError = error;
}

void PrefsDatabaseClass::ReportError()
{
    if (!mError.isValid())
        return;
    const QSqlError error = std::exchange(mError, QSqlError());
    if (mQuiet)
        return;
    switch (ProblemOf(error)) {
    case FileProblem::Damaged:
        // The file is left for good: reported once, and the run goes on with
        // a copy of what could be read.
        MoveToMemoryCopy();
        Report(MakeReport(StoreReport::Kind::Damaged, StoreReport::Outcome::NotKept, false, error));
        return;
    case FileProblem::None:
        Report(MakeReport(StoreReport::Kind::Statement, StoreReport::Outcome::NotMade, false, error));
        return;
    default:
        // A read that met a lock, a full disk or a read-only file failed;
        // the file is tried again at the next call.
        return;
    }
}

// ---- preferences -------------------------------------------------------------

bool PrefsDatabaseClass::SetPref(const QString& key, const QVariant& value)
{
    return Write(kUpsertPref, {key, NowText(), PrefTextForm(value)});
}

bool PrefsDatabaseClass::SetPrefs(const QList<std::pair<QString, QVariant>>& prefs)
{
    const QString now = NowText();
    return Apply([this, prefs, now](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (!Prepare(query, kUpsertPref))
            return false;
        for (const auto& [key, value] : prefs) {
            query.bindValue(0, key);
            query.bindValue(1, now);
            query.bindValue(2, PrefTextForm(value));
            if (!RunPrepared(query))
                return false;
        }
        return true;
    });
}

QVariant PrefsDatabaseClass::GetPref(const QString& key)
{
    return GetPref(key, nullptr);
}

QVariant PrefsDatabaseClass::GetPref(const QString& key, bool* failed)
{
    if (failed)
        *failed = false;
    if (!IsOpen())
        return QVariant();
    QVariant result;
    ReadRow(QStringLiteral("SELECT PrefValue FROM Prefs WHERE PrefName = ?"), {key},
            [&result](const QSqlQuery& query) {
                const QVariant value = query.value(0);
                if (value.isValid() && !value.isNull())
                    result = value;
            });
    if (failed)
        *failed = mError.isValid();
    ReportError();
    return result;
}

qint32 PrefsDatabaseClass::PrefToInteger(const QVariant& value, qint32 fallback)
{
    if (value.typeId() == QMetaType::Bool)
        return fallback;
    return ToInt32Or(value, fallback);
}

bool PrefsDatabaseClass::PrefToBoolean(const QVariant& value, bool fallback)
{
    if (!value.isValid() || value.isNull())
        return fallback;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    qint32 n = 0;
    if (ToInt32(value, n))
        return n != 0;
    return fallback;
}

QColor PrefsDatabaseClass::PrefToColor(const QVariant& value, const QColor& fallback)
{
    if (!value.isValid() || value.isNull())
        return fallback;
    if (value.typeId() == QMetaType::QColor) {
        const QColor color = value.value<QColor>();
        return color.isValid() ? QColor(color.rgb() & 0xFFFFFF) : fallback;
    }
    QString text = value.toString().trimmed();
    int base = 10;
    if (text.startsWith(QLatin1Char('#'))) {
        text.remove(0, 1);
        base = 16;
    } else if (text.startsWith(QLatin1String("&h"), Qt::CaseInsensitive)) {
        text.remove(0, 2);
        base = 16;
    }
    if (base == 16 && (text.isEmpty() || text.size() > 8))
        return fallback;
    bool ok = false;
    const qlonglong rgb = text.toLongLong(&ok, base);
    if (!ok || rgb < 0 || rgb > 0xFFFFFF)
        return fallback;
    return QColor(static_cast<QRgb>(rgb));
}

QString PrefsDatabaseClass::PrefToText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    return value.toString();
}

QString PrefsDatabaseClass::GetWinnableDealServer()
{
    const QString server = PrefToText(GetPref(QLatin1String(PrefKeys::kWinnableDealServer))).trimmed();
    return server.isEmpty() ? QString::fromLatin1(PrefKeys::kWinnableDealServerDefault) : server;
}

// ---- statistics, saved games, card sizes --------------------------------------

bool PrefsDatabaseClass::WriteStats(QSqlDatabase& db, const QString& game, const StatClass& stat)
{
    static const QString statement = StatsUpsertStatement();
    QSqlQuery query(db);
    if (!Prepare(query, statement))
        return false;
    query.addBindValue(game);
    query.addBindValue(NowText());
    for (const StatColumn& column : kStatColumns)
        query.addBindValue(static_cast<int>(stat.*column.field));
    return RunPrepared(query);
}

bool PrefsDatabaseClass::SetStats(const QString& game, const StatClass& stat)
{
    return Apply([this, game, stat](QSqlDatabase& db) { return WriteStats(db, game, stat); });
}

bool PrefsDatabaseClass::UpdateStats(const QString& game, const std::function<void(StatClass&)>& change,
                                     StatClass* stored)
{
    // Kept while writes are held: it owns what it uses.
    const bool ok = Apply([this, game, change](QSqlDatabase& db) {
        // No row reads as all zeros; a failed read ends the update.
        StatClass stat;
        ReadRow(db, StatsSelectStatement(), {game}, [&stat](const QSqlQuery& query) { ReadStatColumns(query, stat); });
        if (mError.isValid())
            return false;
        change(stat);
        return WriteStats(db, game, stat);
    });
    if (ok && stored) {
        // The row as the run now reads it (the file, or its copy).
        *stored = StatClass();
        ReadRow(StatsSelectStatement(), {game}, [stored](const QSqlQuery& query) { ReadStatColumns(query, *stored); });
        ReportError();
    }
    return ok;
}

StatClass PrefsDatabaseClass::GetStats(const QString& game)
{
    StatClass stat;
    if (!IsOpen())
        return stat;
    ReadRow(StatsSelectStatement(), {game}, [&stat](const QSqlQuery& query) { ReadStatColumns(query, stat); });
    ReportError();
    return stat;
}

bool PrefsDatabaseClass::ClearStats(const QString& game)
{
    return SetStats(game, StatClass());
}

bool PrefsDatabaseClass::SetSaveGame(const QString& game, const QByteArray& data, qint32 number, bool winnable,
                                     StoreReport* why)
{
    if (data.isNull())
        return false;
    const auto failed = [this, why](StoreReport::Kind kind, const QSqlError& error) {
        if (why)
            *why = MakeReport(kind, StoreReport::Outcome::NotMade, false, error);
        return false;
    };
    // Only the file keeps a game: a copy in memory goes with the run.
    switch (mOpenStatus) {
    case OpenStatus::Opened:
    case OpenStatus::Created:
        break;
    case OpenStatus::InMemory:
        return failed(StoreReport::Kind::CannotCreate, QSqlError());
    case OpenStatus::InMemoryCopy:
        return failed(mCopyKind, QSqlError());
    case OpenStatus::OpenFailed:
    case OpenStatus::Unopened:
        return failed(StoreReport::Kind::NotADatabase, QSqlError());
    }
    const Statements save = [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        return Run(query, QStringLiteral("DELETE FROM SaveGame WHERE GameName = ?"), {game})
               && Run(query,
                      QStringLiteral("INSERT INTO SaveGame (GameName, Timestamp, GameData, GameNumber, "
                                     "IsWinnable) VALUES (?, ?, ?, ?, ?)"),
                      {game, NowText(), EncodeGameData(data), number, winnable ? 1 : 0});
    };
    // What was kept goes to the file with it, in one transaction, with the
    // whole wait.
    if (HoldsWrites()) {
        if (WriteHeld(WaitNow(gLockWait), &save))
            return true;
        if (HoldsWrites())
            return failed(KindOf(mHeldProblem), QSqlError());
        if (mOpenStatus == OpenStatus::InMemoryCopy)
            return failed(mCopyKind, QSqlError());
        // Back on the file without it: the save alone says why it fails.
    }
    SetWait(mDB, WaitNow(gLockWait));
    if (InTransaction(mDB, save))
        return true;
    const QSqlError error = mError;
    const FileProblem problem = ProblemOf(error);
    if (problem == FileProblem::Damaged) {
        ReportError(); // the run leaves the file for a copy, told once
        return failed(StoreReport::Kind::Damaged, error);
    }
    mError = QSqlError();
    return failed(problem == FileProblem::None ? StoreReport::Kind::Statement : KindOf(problem), error);
}

bool PrefsDatabaseClass::GetSaveGame(const QString& game, QByteArray& data, QDateTime& savedAt, qint32& number,
                                     bool& winnable)
{
    data = QByteArray();
    savedAt = QDateTime();
    number = 0;
    if (!IsOpen())
        return false;
    const bool found = ReadRow(
        QStringLiteral("SELECT GameData, Timestamp, GameNumber, IsWinnable FROM SaveGame WHERE GameName = ?"),
        {game}, [&](const QSqlQuery& query) {
            // Line breaks (and anything else outside the alphabet) are skipped.
            data = QByteArray::fromBase64(query.value(0).toByteArray());
            savedAt = QDateTime::fromString(query.value(1).toString(), kDateTimeFormat);
            number = ToInt32Or(query.value(2), 0);
            winnable = ToInt32Or(query.value(3), 0) != 0;
        });
    ReportError();
    return found;
}

bool PrefsDatabaseClass::ClearSaveGame(const QString& game)
{
    return Write(QStringLiteral("DELETE FROM SaveGame WHERE GameName = ?"), {game});
}

bool PrefsDatabaseClass::SetCardSize(const QString& game, qint32 size)
{
    if (size < 1 || size > 3)
        return false;
    return Write(QStringLiteral("INSERT INTO CardSizes (GameName, Timestamp, CardSize) VALUES (?, ?, ?) "
                                "ON CONFLICT(GameName) DO UPDATE SET CardSize=excluded.CardSize, "
                                "Timestamp=excluded.Timestamp"),
                 {game, NowText(), size});
}

qint32 PrefsDatabaseClass::GetCardSize(const QString& game)
{
    if (!IsOpen())
        return 0;
    qint32 size = 0;
    ReadRow(QStringLiteral("SELECT CardSize FROM CardSizes WHERE GameName = ?"), {game},
            [&size](const QSqlQuery& query) { size = ToInt32Or(query.value(0), 0); });
    ReportError();
    return size >= 1 && size <= 3 ? size : 0;
}

// ---- winnable-deal lists and the upload queue ---------------------------------

bool PrefsDatabaseClass::AddUnsyncedWinnableGame(const QString& game, qint32 number)
{
    return Write(QStringLiteral("INSERT INTO UnsyncedWinnableGames (GameName, Code1) VALUES (?, ?)"),
                 {game, EncodeQueuedNumber(number)});
}

QList<qint32> PrefsDatabaseClass::GetUnsyncedWinnableGames(const QString& game)
{
    QList<qint32> numbers;
    for (const UnsyncedWinnableGame& row : GetUnsyncedWinnableGameRows(game))
        numbers.append(row.mNumber);
    return numbers;
}

QList<PrefsDatabaseClass::UnsyncedWinnableGame> PrefsDatabaseClass::GetUnsyncedWinnableGameRows(const QString& game)
{
    QList<UnsyncedWinnableGame> rows;
    if (!IsOpen())
        return rows;
    ReadRows(QStringLiteral("SELECT rowid, Code1 FROM UnsyncedWinnableGames WHERE GameName = ? ORDER BY rowid"),
             {game}, [&rows](const QSqlQuery& query) {
                 UnsyncedWinnableGame row;
                 row.mRowId = query.value(0).toLongLong();
                 if (DecodeQueuedNumber(query.value(1), row.mNumber))
                     rows.append(row);
             });
    ReportError();
    return rows;
}

bool PrefsDatabaseClass::DeleteUnsyncedWinnableGameRows(const QList<qint64>& rowIds)
{
    if (!IsOpen())
        return false;
    if (rowIds.isEmpty())
        return true;
    return Apply([this, rowIds](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (!Prepare(query, QStringLiteral("DELETE FROM UnsyncedWinnableGames WHERE rowid = ?")))
            return false;
        for (const qint64 rowId : rowIds) {
            query.bindValue(0, rowId);
            if (!RunPrepared(query))
                return false;
        }
        return true;
    });
}

bool PrefsDatabaseClass::AddWinnableGames(const QString& game, const QList<qint32>& numbers)
{
    if (!IsOpen())
        return false;
    if (numbers.isEmpty())
        return true;
    return Apply([this, game, numbers](QSqlDatabase& db) { return InsertUnwonDeals(db, game, numbers); });
}

bool PrefsDatabaseClass::AddWinnableGamesPage(const QString& game, const QList<qint32>& numbers,
                                              qint32 highestServerID)
{
    return Apply([this, game, numbers, highestServerID](QSqlDatabase& db) {
        if (!InsertUnwonDeals(db, game, numbers))
            return false;
        QSqlQuery query(db);
        return Run(query, kUpsertPref,
                   {PrefKeys::HighestServerIDKey(game), NowText(), PrefTextForm(QVariant(highestServerID))});
    });
}

bool PrefsDatabaseClass::InsertUnwonDeals(QSqlDatabase& db, const QString& game, const QList<qint32>& numbers)
{
    QSqlQuery query(db);
    if (!Prepare(query,
                 QStringLiteral("INSERT OR IGNORE INTO WinnableGames (GameName, GameNumber, IsWon) VALUES (?, ?, 0)")))
        return false;
    for (const qint32 number : numbers) {
        query.bindValue(0, game);
        query.bindValue(1, number);
        if (!RunPrepared(query))
            return false;
    }
    return true;
}

bool PrefsDatabaseClass::DeleteUnsyncedWinnableGames()
{
    return Write(QStringLiteral("DELETE FROM UnsyncedWinnableGames"));
}

qint32 PrefsDatabaseClass::Count(const QString& sql, const QString& game)
{
    if (!IsOpen())
        return 0;
    qint32 count = 0;
    ReadRow(sql, {game}, [&count](const QSqlQuery& query) { count = ToInt32Or(query.value(0), 0); });
    ReportError();
    return count;
}

QList<qint32> PrefsDatabaseClass::NumberColumn(const QString& sql, const QString& game)
{
    QList<qint32> numbers;
    if (!IsOpen())
        return numbers;
    ReadRows(sql, {game}, [&numbers](const QSqlQuery& query) {
        qint32 n = 0;
        if (ToInt32(query.value(0), n))
            numbers.append(n);
    });
    ReportError();
    return numbers;
}

qint32 PrefsDatabaseClass::GetWinnableGameTotalCount(const QString& game)
{
    return Count(QStringLiteral("SELECT COUNT(GameName) AS TotalNumGames FROM WinnableGames WHERE GameName = ?"),
                 game);
}

qint32 PrefsDatabaseClass::GetWinnableGameWonCount(const QString& game)
{
    return Count(QStringLiteral("SELECT COUNT(GameName) AS TotalNumGames FROM WinnableGames "
                                "WHERE GameName = ? AND IsWon=1"),
                 game);
}

qint32 PrefsDatabaseClass::GetWinnableGameUnwonCount(const QString& game)
{
    return Count(QStringLiteral("SELECT COUNT(GameName) AS TotalNumGames FROM WinnableGames "
                                "WHERE GameName = ? AND IsWon=0"),
                 game);
}

bool PrefsDatabaseClass::AddWinnableGame(const QString& game, qint32 number, qint32 won)
{
    // A deal already listed keeps its row; adding it as won marks it won.
    return Write(QStringLiteral("INSERT INTO WinnableGames (GameName, GameNumber, IsWon) VALUES (?, ?, ?) "
                                "ON CONFLICT(GameName, GameNumber) DO UPDATE SET IsWon=1 WHERE excluded.IsWon=1"),
                 {game, number, won != 0 ? 1 : 0});
}

QList<qint32> PrefsDatabaseClass::GetWinnableGames(const QString& game)
{
    return NumberColumn(QStringLiteral("SELECT GameNumber FROM WinnableGames WHERE GameName = ? AND IsWon=0 "
                                       "ORDER BY GameNumber ASC"),
                        game);
}

bool PrefsDatabaseClass::IsWinnableGame(const QString& game, qint32 number)
{
    if (!IsOpen())
        return false;
    const bool found = ReadRow(QStringLiteral("SELECT 1 FROM WinnableGames WHERE GameName = ? AND GameNumber = ? "
                                              "LIMIT 1"),
                               {game, number}, [](const QSqlQuery&) {});
    ReportError();
    return found;
}

bool PrefsDatabaseClass::MarkWinnableGameAsWon(const QString& game, qint32 number)
{
    return Write(QStringLiteral("UPDATE OR IGNORE WinnableGames SET IsWon=1 WHERE GameName = ? AND GameNumber = ?"),
                 {game, number});
}

bool PrefsDatabaseClass::ClearWinnableGamesWon(const QString& game)
{
    return Write(QStringLiteral("UPDATE WinnableGames SET IsWon=0 WHERE GameName = ? AND IsWon=1"), {game});
}

qint32 PrefsDatabaseClass::GetUnsyncedWinnableGameCount(const QString& game)
{
    // Counts what an upload would send: the rows that hold a valid number.
    return static_cast<qint32>(GetUnsyncedWinnableGameRows(game).size());
}

bool PrefsDatabaseClass::DeleteUnsyncedWinnableGamesForGame(const QString& game)
{
    return Write(QStringLiteral("DELETE FROM UnsyncedWinnableGames WHERE GameName = ?"), {game});
}
