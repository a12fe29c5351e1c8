#include "store/PrefsDatabaseClass.h"

#include "platform/MessageDialog.h"
#include "store/PrefKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QStandardPaths>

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

// How long a statement waits for another program's lock (SetLockWait).
int gLockWait = 5000;
// The copy of a file that cannot be used waits for a lock at most this long.
constexpr int kCopyLockWait = 500;

const QString kInUseMessage = QStringLiteral("Quintell's preferences file is in use by another program.");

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
        {QStringLiteral("UnsyncedWinnableGames"), QStringLiteral("GameName, Code1, Code2")},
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
    // that is no database at all.
    QSet<QString> present;
    if (!Connect(mFilePath, QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(gLockWait)) || !ReadSchema(present)) {
        const FileProblem problem = ProblemOf(mError);
        Disconnect();
        mError = QSqlError();
        mOpenStatus = OpenStatus::OpenFailed;
        mQuiet = true;
        const QString path = QDir::toNativeSeparators(mFilePath);
        Platform::MessageDialog dialog;
        dialog.icon = Platform::MessageIcon::Caution;
        if (problem == FileProblem::Locked) {
            dialog.message = kInUseMessage;
            dialog.explanation = QStringLiteral("Quintell waited, but \"%1\" stayed locked. Close the other "
                                                "program, then open Quintell again. Quintell will quit now.")
                                     .arg(path);
        } else {
            dialog.message = QStringLiteral("Error opening preferences. Please try running the software again or "
                                            "report this error to Corvane.");
            // A save that an earlier run left unfinished can only be undone
            // in a file that can be written.
            dialog.explanation = (problem == FileProblem::ReadOnly
                                      ? QStringLiteral("Quintell cannot read \"%1\" while it or its folder is "
                                                       "read-only.")
                                      : QStringLiteral("Quintell cannot read \"%1\": the file is damaged or is "
                                                       "not a preferences file."))
                                     .arg(path)
                                 + QStringLiteral(" It is left as it is. Quintell will quit now.");
        }
        Platform::ShowMessageDialog(nullptr, dialog);
        return;
    }

    const FileProblem problem = CheckFile();
    if (problem != FileProblem::None) {
        MoveToMemoryCopy();
        TellFileProblem(problem, true);
        return;
    }

    AddMissingSchema(present);
    {
        // The version is read and ignored: there is nothing to migrate.
        QSqlQuery query(mDB);
        if (Run(query, QStringLiteral("SELECT VersionNumber FROM Version")) && query.next())
            (void)query.value(0).toString();
    }
    mOpenStatus = OpenStatus::Opened;
    ReportError();
}

void PrefsDatabaseClass::Create()
{
    const QFileInfo file(mFilePath);
    if (QDir().mkpath(file.absolutePath())
        && Connect(mFilePath, QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(gLockWait)) && CreateSchema()) {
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
    mError = QSqlError();
    mQuiet = true;
    Platform::MessageDialog dialog;
    dialog.icon = Platform::MessageIcon::Caution;
    dialog.message = QStringLiteral("Error creating preferences.");
    dialog.explanation = QStringLiteral("Quintell cannot create \"%1\". This time nothing you change will be saved.")
                             .arg(QDir::toNativeSeparators(mFilePath));
    Platform::ShowMessageDialog(nullptr, dialog);
    // This run keeps its records in memory: everything works, nothing is kept.
    mConnectionName += QStringLiteral("-memory");
    if (Connect(QStringLiteral(":memory:")) && CreateSchema())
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

void PrefsDatabaseClass::Disconnect()
{
    if (!mDB.isValid())
        return;
    mDB.close();
    mDB = QSqlDatabase();
    QSqlDatabase::removeDatabase(mConnectionName);
}

bool PrefsDatabaseClass::CreateSchema()
{
    return InTransaction([this] { return RunSchema({}); });
}

bool PrefsDatabaseClass::RunSchema(const QSet<QString>& present)
{
    QSqlQuery query(mDB);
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
    bool missing = false;
    for (const SchemaObject& object : kSchema)
        missing = missing || !present.contains(QLatin1String(object.name));
    if (!missing)
        return;
    // A repair that fails (duplicate rows under a missing unique index) is
    // reported; the file stays as it is.
    InTransaction([this, &present] { return RunSchema(present); });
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
    if (Begin()) {
        QSqlQuery query(mDB);
        if (!Run(query, QStringLiteral("CREATE TABLE QuintellWriteCheck (Checked INTEGER)")))
            problem = ProblemOf(mError);
        query.finish();
        Rollback();
    } else {
        problem = ProblemOf(mError);
    }
    mError = QSqlError();
    return problem;
}

bool PrefsDatabaseClass::MoveToMemoryCopy()
{
    Disconnect();
    mError = QSqlError();
    mQuiet = true;
    mConnectionName += QStringLiteral("-copy");
    if (!Connect(QStringLiteral(":memory:")) || !CreateSchema()) {
        Disconnect();
        mOpenStatus = OpenStatus::Unopened;
        mError = QSqlError();
        return false;
    }
    const QString sourceName = mConnectionName + QStringLiteral("-source");
    {
        // Only read: the file is opened read-only, and a lock held by
        // another program is not waited for again.
        QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), sourceName);
        source.setDatabaseName(mFilePath);
        source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1")
                                     .arg(std::min(gLockWait, kCopyLockWait)));
        if (source.open())
            CopyRows(source);
        source.close();
    }
    QSqlDatabase::removeDatabase(sourceName);
    mError = QSqlError();
    mOpenStatus = OpenStatus::InMemoryCopy;
    return true;
}

// Every row that can be read, table by table; a table that fails part way
// keeps the rows read before the failure.
void PrefsDatabaseClass::CopyRows(QSqlDatabase& source)
{
    for (const auto& [table, columns] : CopiedTables()) {
        QSqlQuery read(source);
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("SELECT %1 FROM %2").arg(columns, table)))
            continue;
        const int count = int(columns.count(QLatin1Char(',')) + 1);
        QStringList placeholders;
        for (int i = 0; i < count; ++i)
            placeholders << QStringLiteral("?");
        InTransaction([&] {
            QSqlQuery write(mDB);
            if (!Prepare(write, QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                                    .arg(table, columns, placeholders.join(QStringLiteral(", ")))))
                return false;
            while (read.next()) {
                for (int i = 0; i < count; ++i)
                    write.bindValue(i, read.value(i));
                if (!RunPrepared(write))
                    return false;
            }
            return true;
        });
    }
    mError = QSqlError();
}

void PrefsDatabaseClass::TellFileProblem(FileProblem problem, bool atOpening)
{
    Platform::MessageDialog dialog;
    dialog.icon = Platform::MessageIcon::Caution;
    switch (problem) {
    case FileProblem::Damaged: dialog.message = QStringLiteral("Quintell's preferences file is damaged."); break;
    case FileProblem::Locked: dialog.message = kInUseMessage; break;
    default: dialog.message = QStringLiteral("Quintell cannot save its preferences."); break;
    }
    QString outcome = atOpening ? QStringLiteral("This time Quintell works on a copy of what it could read, and "
                                                 "nothing you change will be saved.")
                                : QStringLiteral("Quintell goes on with a copy of what it could read, and nothing "
                                                 "you change from now on will be saved.");
    if (problem == FileProblem::Damaged)
        outcome += QStringLiteral(" The file is left as it is; to start afresh, move it elsewhere before opening "
                                  "Quintell again.");
    else if (problem == FileProblem::Locked)
        outcome += QStringLiteral(" Close the other program before opening Quintell again.");
    dialog.explanation = FileProblemCause(problem) + QLatin1Char(' ') + outcome;
    Platform::ShowMessageDialog(nullptr, dialog);
}

QString PrefsDatabaseClass::FileProblemCause(FileProblem problem) const
{
    const QFileInfo file(mFilePath);
    const QString path = QDir::toNativeSeparators(file.absoluteFilePath());
    switch (problem) {
    case FileProblem::Damaged:
        return QStringLiteral("Quintell found damaged records in \"%1\".").arg(path);
    case FileProblem::Locked:
        return QStringLiteral("Quintell waited, but another program kept \"%1\" locked.").arg(path);
    case FileProblem::ReadOnly: {
        // SQLite says read-only for the file, or for its folder when it
        // cannot make its journal there. Opening for writing changes nothing.
        QFile writable(mFilePath);
        if (!writable.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            return QStringLiteral("The file \"%1\" is read-only.").arg(path);
        return QStringLiteral("The folder \"%1\" that holds the file \"%2\" is read-only.")
            .arg(QDir::toNativeSeparators(file.absolutePath()), file.fileName());
    }
    case FileProblem::Full:
        return QStringLiteral("The disk that holds \"%1\" is full.").arg(path);
    case FileProblem::DiskError:
    case FileProblem::None:
        break;
    }
    return QStringLiteral("The system reported an error while writing \"%1\".").arg(path);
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
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return FileProblem::Locked;
    case 8:  // SQLITE_READONLY
        return FileProblem::ReadOnly;
    case 10: // SQLITE_IOERR
    case 14: // SQLITE_CANTOPEN
        return FileProblem::DiskError;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return FileProblem::Damaged;
    case 13: // SQLITE_FULL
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

bool PrefsDatabaseClass::Run(QSqlQuery& query, const QString& sql, std::initializer_list<QVariant> values)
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
bool PrefsDatabaseClass::Begin()
{
    QSqlQuery query(mDB);
    return Run(query, QStringLiteral("BEGIN IMMEDIATE"));
}

bool PrefsDatabaseClass::Commit()
{
    bool ok = false;
    {
        QSqlQuery query(mDB);
        ok = Run(query, QStringLiteral("COMMIT"));
    }
    if (!ok)
        Rollback();
    return ok;
}

void PrefsDatabaseClass::Rollback()
{
    QSqlQuery query(mDB);
    query.exec(QStringLiteral("ROLLBACK"));
}

bool PrefsDatabaseClass::InTransaction(const std::function<bool()>& statements)
{
    if (!Begin())
        return false;
    // The statements' queries are gone when they return, before the commit.
    if (!statements()) {
        Rollback();
        return false;
    }
    return Commit();
}

bool PrefsDatabaseClass::Write(const QString& sql, std::initializer_list<QVariant> values)
{
    if (!IsOpen())
        return false;
    bool ok = false;
    {
        QSqlQuery query(mDB);
        ok = Run(query, sql, values);
    }
    ReportError();
    return ok;
}

bool PrefsDatabaseClass::ReadRow(const QString& sql, std::initializer_list<QVariant> values,
                                 const std::function<void(const QSqlQuery&)>& read)
{
    QSqlQuery query(mDB);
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

void PrefsDatabaseClass::ReadRows(const QString& sql, std::initializer_list<QVariant> values,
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
    if (mQuiet) {
        mError = QSqlError();
        return;
    }
    if (const FileProblem problem = ProblemOf(mError); problem != FileProblem::None) {
        // The file cannot be used as it is: said once, and the rest of the
        // run leaves it alone.
        MoveToMemoryCopy();
        TellFileProblem(problem, false);
        return;
    }
    QString code = mError.nativeErrorCode();
    if (code.isEmpty())
        code = QStringLiteral("0");
    QString message = mError.databaseText();
    if (message.isEmpty())
        message = mError.driverText();
    mError = QSqlError();
    Platform::ShowMessageBox(nullptr, QStringLiteral("Database Error ") + code + QStringLiteral(": ") + message);
}

// ---- preferences -------------------------------------------------------------

bool PrefsDatabaseClass::SetPref(const QString& key, const QVariant& value)
{
    return Write(kUpsertPref, {key, NowText(), PrefTextForm(value)});
}

bool PrefsDatabaseClass::SetPrefs(const QList<std::pair<QString, QVariant>>& prefs)
{
    if (!IsOpen())
        return false;
    const bool ok = InTransaction([&] {
        QSqlQuery query(mDB);
        if (!Prepare(query, kUpsertPref))
            return false;
        const QString now = NowText();
        for (const auto& [key, value] : prefs) {
            query.bindValue(0, key);
            query.bindValue(1, now);
            query.bindValue(2, PrefTextForm(value));
            if (!RunPrepared(query))
                return false;
        }
        return true;
    });
    ReportError();
    return ok;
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

bool PrefsDatabaseClass::WriteStats(const QString& game, const StatClass& stat)
{
    static const QString statement = StatsUpsertStatement();
    QSqlQuery query(mDB);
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
    if (!IsOpen())
        return false;
    const bool ok = WriteStats(game, stat);
    ReportError();
    return ok;
}

bool PrefsDatabaseClass::UpdateStats(const QString& game, const std::function<void(StatClass&)>& change,
                                     StatClass* stored)
{
    if (!IsOpen())
        return false;
    StatClass stat;
    const bool ok = InTransaction(
        [&] {
            // No row reads as all zeros; a failed read ends the update.
            ReadRow(StatsSelectStatement(), {game}, [&stat](const QSqlQuery& query) { ReadStatColumns(query, stat); });
            if (mError.isValid())
                return false;
            change(stat);
            return WriteStats(game, stat);
        });
    ReportError();
    if (ok && stored)
        *stored = stat;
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

bool PrefsDatabaseClass::SetSaveGame(const QString& game, const QByteArray& data, qint32 number, bool winnable)
{
    if (!IsOpen() || data.isNull())
        return false;
    const bool ok = InTransaction([&] {
        QSqlQuery query(mDB);
        return Run(query, QStringLiteral("DELETE FROM SaveGame WHERE GameName = ?"), {game})
               && Run(query,
                      QStringLiteral("INSERT INTO SaveGame (GameName, Timestamp, GameData, GameNumber, "
                                     "IsWinnable) VALUES (?, ?, ?, ?, ?)"),
                      {game, NowText(), EncodeGameData(data), number, winnable ? 1 : 0});
    });
    ReportError();
    return ok;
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
    const bool ok = InTransaction([&] {
        QSqlQuery query(mDB);
        if (!Prepare(query, QStringLiteral("DELETE FROM UnsyncedWinnableGames WHERE rowid = ?")))
            return false;
        for (const qint64 rowId : rowIds) {
            query.bindValue(0, rowId);
            if (!RunPrepared(query))
                return false;
        }
        return true;
    });
    ReportError();
    return ok;
}

bool PrefsDatabaseClass::AddWinnableGames(const QString& game, const QList<qint32>& numbers)
{
    if (!IsOpen())
        return false;
    if (numbers.isEmpty())
        return true;
    const bool ok = InTransaction([&] { return InsertUnwonDeals(game, numbers); });
    ReportError();
    return ok;
}

bool PrefsDatabaseClass::AddWinnableGamesPage(const QString& game, const QList<qint32>& numbers,
                                              qint32 highestServerID)
{
    if (!IsOpen())
        return false;
    const bool ok = InTransaction([&] {
        if (!InsertUnwonDeals(game, numbers))
            return false;
        QSqlQuery query(mDB);
        return Run(query, kUpsertPref,
                   {PrefKeys::HighestServerIDKey(game), NowText(), PrefTextForm(QVariant(highestServerID))});
    });
    ReportError();
    return ok;
}

bool PrefsDatabaseClass::InsertUnwonDeals(const QString& game, const QList<qint32>& numbers)
{
    QSqlQuery query(mDB);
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
