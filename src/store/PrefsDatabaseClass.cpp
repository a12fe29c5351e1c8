#include "store/PrefsDatabaseClass.h"

#include "store/PrefKeys.h"
#include "store/StoreSchema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

namespace {

// Release writes what is kept, then what was written meanwhile (while a
// statement of the landing waited), as long as the file takes each landing:
// this many at most.
constexpr int kLandingsAtRelease = 3;

QLatin1String Table(const char* name)
{
    return QLatin1String(name);
}

// ---- statements ------------------------------------------------------------
// Stores one preference: key, Timestamp, value in its text form.
const QString& UpsertPrefStatement()
{
    static const QString statement =
        QStringLiteral("INSERT INTO %1 (PrefName, Timestamp, PrefValue) VALUES (?, ?, ?) "
                       "ON CONFLICT(PrefName) DO UPDATE SET Timestamp=excluded.Timestamp, PrefValue=excluded.PrefValue")
            .arg(Table(StoreSchema::kPrefs));
    return statement;
}

// INSERT ... ON CONFLICT DO UPDATE of all seventeen columns and the Timestamp.
const QString& UpsertStatsStatement()
{
    static const QString statement = [] {
        QStringList placeholders;
        QStringList updates;
        for (const StoreSchema::StatColumn& column : StoreSchema::StatColumns()) {
            placeholders << QStringLiteral("?");
            updates << QStringLiteral("%1=excluded.%1").arg(QLatin1String(column.name));
        }
        return QStringLiteral("INSERT INTO %1 (GameName, Timestamp, %2) VALUES (?, ?, %3) "
                              "ON CONFLICT(GameName) DO UPDATE SET Timestamp=excluded.Timestamp, %4")
            .arg(Table(StoreSchema::kStats), StoreSchema::StatColumnList(), placeholders.join(QStringLiteral(", ")),
                 updates.join(QStringLiteral(", ")));
    }();
    return statement;
}

const QString& SelectStatsStatement()
{
    static const QString statement = QStringLiteral("SELECT %1 FROM %2 WHERE GameName = ?")
                                         .arg(StoreSchema::StatColumnList(), Table(StoreSchema::kStats));
    return statement;
}

// A statement of one table: %1 in sql names it.
QString Of(const char* table, const char* sql)
{
    return QString::fromLatin1(sql).arg(Table(table));
}

// ---- values ----------------------------------------------------------------
QDateTime FromTimestamp(const QString& text)
{
    return QDateTime::fromString(text, QLatin1String(StoreSchema::kTimestampFormat));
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
    for (const StoreSchema::StatColumn& column : StoreSchema::StatColumns())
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
    const auto decoded =
        QByteArray::fromBase64Encoding(code.toString().trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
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

// Whether a preference written as value reads as the program read the text
// the file holds: the same number, Boolean, colour or text, whatever its
// stored form ("#0e1c2a" and "#0E1C2A", "true" and "True"). A key with no
// row reads as nothing the store can compare (its reader's default).
bool SameAsRead(const QVariant& value, const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull() || !value.isValid())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool: {
        const bool read = PrefsDatabaseClass::PrefToBoolean(stored, false);
        return read == PrefsDatabaseClass::PrefToBoolean(stored, true) && read == value.toBool();
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const qint32 read = PrefsDatabaseClass::PrefToInteger(stored, 0);
        return read == PrefsDatabaseClass::PrefToInteger(stored, 1) && qlonglong(read) == value.toLongLong();
    }
    case QMetaType::QColor: {
        const QColor read = PrefsDatabaseClass::PrefToColor(stored, QColor(Qt::black));
        return read == PrefsDatabaseClass::PrefToColor(stored, QColor(Qt::white))
               && read.rgb() == QColor(value.value<QColor>().rgb() & 0xFFFFFF).rgb();
    }
    default:
        return stored.toString() == PrefTextForm(value).toString();
    }
}

// A problem that can pass: the same step may succeed once the player has
// done something about it.
bool Passes(StoreReport::Kind kind)
{
    switch (kind) {
    case StoreReport::Kind::Locked:
    case StoreReport::Kind::Full:
    case StoreReport::Kind::ReadOnlyFile:
    case StoreReport::Kind::ReadOnlyFolder:
    case StoreReport::Kind::FolderUnreachable:
    case StoreReport::Kind::DiskError:
        return true;
    case StoreReport::Kind::Statement:
    case StoreReport::Kind::NotADatabase:
    case StoreReport::Kind::CannotCreate:
    case StoreReport::Kind::Damaged:
        break;
    }
    return false;
}

} // namespace

// Reports found during a call go out once the outermost call into the store
// is done with it.
class PrefsDatabaseClass::CallScope
{
public:
    explicit CallScope(PrefsDatabaseClass& db) : mDb(db) { ++mDb.mDepth; }
    ~CallScope()
    {
        if (--mDb.mDepth == 0)
            mDb.mReach.CallDone();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    PrefsDatabaseClass& mDb;
};

// ---- opening and closing -----------------------------------------------------

PrefsDatabaseClass::PrefsDatabaseClass()
{
    Construct(FilePath());
}

PrefsDatabaseClass::PrefsDatabaseClass(const QString& filePath)
{
    Construct(filePath);
}

PrefsDatabaseClass::~PrefsDatabaseClass()
{
    mReach.Lose();
    mFile.Close();
}

void PrefsDatabaseClass::Construct(const QString& filePath)
{
    mReach.SetTry([this] { return TryFile(); });
    mReach.SetAfterNotices([this] { mFile.PassOnDeferredQuit(); });
    {
        CallScope scope(*this);
        TellOpening(mFile.Open(filePath));
    }
    // The start: its problems are told before the program goes on (or ends).
    mReach.DeliverNow();
}

void PrefsDatabaseClass::TellOpening(const PrefsFileClass::Opening& opening)
{
    using Kind = StoreReport::Kind;
    using Outcome = StoreReport::Outcome;
    switch (opening.status) {
    case OpenStatus::Opened:
    case OpenStatus::Created:
        // A file that cannot take writes is no news while nothing has
        // changed: the first change that cannot be written is told.
        if (opening.problem != Problem::None)
            mReach.Hold(mFile.KindOf(opening.problem));
        return;
    case OpenStatus::InMemory:
    case OpenStatus::Unopened:
        if (opening.problem == Problem::Damaged) {
            mCopyKind = Kind::Damaged;
            Tell(MakeReport(Kind::Damaged, Outcome::NotKept, true, opening.error));
            return;
        }
        mCopyKind = Kind::CannotCreate;
        Tell(MakeReport(Kind::CannotCreate, Outcome::NotKept, true, opening.error));
        return;
    case OpenStatus::InMemoryCopy:
        mCopyKind = opening.problem == Problem::ReadOnly ? mFile.KindOf(Problem::ReadOnly) : Kind::Damaged;
        Tell(MakeReport(mCopyKind, Outcome::NotKept, true, opening.error));
        return;
    case OpenStatus::OpenFailed:
        Tell(MakeReport(opening.problem == Problem::Damaged ? Kind::NotADatabase : mFile.KindOf(opening.problem),
                        Outcome::Quit, true, opening.error));
        return;
    }
}

QString PrefsDatabaseClass::FileName()
{
    return QStringLiteral("com.corvane.quintell.prefs");
}

QString PrefsDatabaseClass::FilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + FileName();
}

bool PrefsDatabaseClass::HoldsWrites() const
{
    return mFile.OnFile() && (mReach.IsHeld() || !mKept.IsEmpty() || !mFile.Connected());
}

void PrefsDatabaseClass::SetReportHandler(ReportHandler handler)
{
    FileReachClass::SetReportHandler(std::move(handler));
}

void PrefsDatabaseClass::SetReadableAgainHandler(std::function<void()> handler)
{
    FileReachClass::SetReadableAgainHandler(std::move(handler));
}

int PrefsDatabaseClass::LockWait()
{
    return WaitBudgetClass::LockWait();
}

void PrefsDatabaseClass::SetLockWait(int milliseconds)
{
    WaitBudgetClass::SetLockWait(milliseconds);
}

void PrefsDatabaseClass::Release()
{
    {
        CallScope scope(*this);
        if (!IsOpen())
            return;
        if (mFile.OnFile() && !mFile.InWait()) {
            // The quit's one wait, also for a held file. What is written
            // while a landing waits is kept apart: it goes to the file next,
            // as long as the file takes each landing.
            QSqlError error;
            Landing landing = Landing::Landed;
            for (int landings = 0; landings < kLandingsAtRelease && landing == Landing::Landed && !mKept.IsEmpty();
                 ++landings)
                landing = Land(nullptr, nullptr, {WaitFor::Quit}, &error);
            if (StoreReport::Unwritten unwritten = Unwritten(); !unwritten.IsEmpty()) {
                StoreReport report = MakeReport(mReach.Why(), StoreReport::Outcome::Lost, false, error);
                report.unwritten = std::move(unwritten);
                Tell(report);
            }
        }
        mReach.Lose();
        mKept.Clear();
        mFile.Close();
    }
    // The end: nothing runs after this to show what is still to be told.
    mReach.DeliverNow();
}

// ---- writing -------------------------------------------------------------------

bool PrefsDatabaseClass::Write(const KeptWritesClass& write)
{
    CallScope scope(*this);
    if (!IsOpen())
        return false;
    if (!mFile.OnFile())
        return WriteInMemory(write);
    if (mFile.InWait()) {
        // A statement waits for the file just now (this call comes from
        // what runs meanwhile): the change is kept, after what is on its way.
        mKept.Merge(write);
        mReach.Watch();
        return true;
    }
    switch (Land(&write, nullptr, {})) {
    case Landing::Landed:
        return true;
    case Landing::NotNow:
        Tell(MakeReport(mReach.Why(), StoreReport::Outcome::KeptForLater, false));
        return true;
    case Landing::LeftFile:
        // The run goes on with its copy, where this write is made.
        return WriteInMemory(write);
    case Landing::Refused:
        break;
    }
    return false;
}

bool PrefsDatabaseClass::WriteIfTakenAtOnce(const KeptWritesClass& write)
{
    CallScope scope(*this);
    if (!mFile.OnFile())
        return Write(write);
    if (mFile.InWait() || HoldsWrites())
        return true;
    return Land(&write, nullptr, {WaitFor::Nothing, false}) != Landing::Refused;
}

bool PrefsDatabaseClass::WriteInMemory(const KeptWritesClass& write)
{
    // A run in memory: the change is made there, and goes with the run.
    return !mFile.InTransaction([this, &write](QSqlDatabase& db) { return WriteKept(db, write, nullptr); }).isValid();
}

PrefsDatabaseClass::Problem PrefsDatabaseClass::ReachFile(bool forWriting)
{
    // A file that does not take writes for a reason other than a lock was
    // opened for reading only, as SQLite keeps it; a closed connection (one
    // that could not be opened again) is tried again.
    const bool anew = forWriting && mReach.IsHeld() && mReach.Why() != StoreReport::Kind::Locked;
    if (mFile.Connected() && !anew)
        return Problem::None;
    const QSqlError error = mFile.Reconnect();
    if (!error.isValid())
        return Problem::None;
    const Problem problem = PrefsFileClass::ProblemOf(error);
    return problem == Problem::None ? Problem::DiskError : problem;
}

void PrefsDatabaseClass::HoldFor(Problem problem, WaitFor wait)
{
    // A lock met by a statement that was not to wait may pass at any
    // moment: only a whole wait that ran out holds the file.
    if (problem == Problem::Locked && wait == WaitFor::Nothing)
        return;
    mReach.Hold(mFile.KindOf(problem));
}

int PrefsDatabaseClass::WaitLimit(WaitFor wait) const
{
    switch (wait) {
    case WaitFor::Action:
        return mReach.StatementWait();
    case WaitFor::Nothing:
        return 0;
    case WaitFor::Quit:
        break;
    }
    return -1;
}

PrefsDatabaseClass::Landing PrefsDatabaseClass::Land(const KeptWritesClass* write, const Statements* also,
                                                     const LandOptions& options, QSqlError* error)
{
    QSqlError failure;
    const Landing landing = LandOnce(write, also, options, failure);
    if (error)
        *error = failure;
    if (landing != Landing::Refused)
        return landing;
    if (!write && !also) {
        // The file refuses what was kept (its tables changed behind the
        // program's back): that is lost, and the run goes back to the file
        // as it is.
        Tell(MakeReport(StoreReport::Kind::Statement, StoreReport::Outcome::Lost, false, failure));
        return Landing::Refused;
    }
    if (options.reportRefusal || write)
        Tell(MakeReport(StoreReport::Kind::Statement, StoreReport::Outcome::NotMade, false, failure));
    // What was kept may still land without the refused write.
    if (mKept.IsEmpty())
        return Landing::Refused;
    QSqlError keptFailure;
    const Landing kept = LandOnce(nullptr, nullptr, options, keptFailure);
    if (kept == Landing::Refused)
        Tell(MakeReport(StoreReport::Kind::Statement, StoreReport::Outcome::Lost, false, keptFailure));
    return kept == Landing::LeftFile ? Landing::LeftFile : Landing::Refused;
}

PrefsDatabaseClass::Landing PrefsDatabaseClass::LandOnce(const KeptWritesClass* write, const Statements* also,
                                                         const LandOptions& options, QSqlError& failure)
{
    const auto limit = mFile.Budget().AtMost(WaitLimit(options.wait));
    if (const Problem problem = ReachFile(true); problem != Problem::None) {
        HoldFor(problem, options.wait);
        if (write && options.keepWrite)
            mKept.Merge(*write);
        return Landing::NotNow;
    }
    // What is kept now, with the write, goes to the file; what is written
    // while a statement waits for the file is kept apart, and stays kept
    // whatever becomes of this.
    KeptWritesClass before = std::exchange(mKept, KeptWritesClass());
    KeptWritesClass landing = before;
    if (write)
        landing.Merge(*write);
    std::map<QString, StatClass> stats;
    {
        const QScopedValueRollback<std::optional<KeptWritesClass>> onTheWay(mLanding, landing);
        failure = mFile.InTransaction([this, &landing, &stats, also](QSqlDatabase& db) {
            if (QSqlError failed = WriteKept(db, landing, &stats); failed.isValid())
                return failed;
            return also ? (*also)(db) : QSqlError();
        });
    }
    KeptWritesClass meanwhile = std::exchange(mKept, KeptWritesClass());
    if (!failure.isValid()) {
        mKnown.Landed(landing, stats);
        mKept = std::move(meanwhile);
        mReach.Reached();
        if (!mKept.IsEmpty())
            mReach.Watch();
        return Landing::Landed;
    }
    const Problem problem = PrefsFileClass::ProblemOf(failure);
    if (problem == Problem::Damaged) {
        mKept = std::move(landing);
        mKept.Merge(meanwhile);
        LeaveFile(failure);
        return Landing::LeftFile;
    }
    if (problem != Problem::None) {
        HoldFor(problem, options.wait);
        mKept = options.keepWrite ? std::move(landing) : std::move(before);
        mKept.Merge(meanwhile);
        return Landing::NotNow;
    }
    // Refused for a reason of its own: a refused write leaves what was kept
    // kept; what was kept, refused alone, is lost (Land reports it), and
    // the file answers as it is.
    if (write || also)
        mKept = std::move(before);
    else
        mReach.Reached();
    mKept.Merge(meanwhile);
    return Landing::Refused;
}

QSqlError PrefsDatabaseClass::WriteKept(QSqlDatabase& db, const KeptWritesClass& kept,
                                        std::map<QString, StatClass>* stats)
{
    const QString now = StoreSchema::NowText();
    for (const auto& [key, text] : kept.Prefs())
        if (QSqlError error = WritePref(db, key, text, now); error.isValid())
            return error;
    for (const auto& [game, change] : kept.AllStats()) {
        if (change.record)
            if (QSqlError error = WriteStats(db, game, *change.record); error.isValid())
                return error;
        StatClass row = change.record.value_or(StatClass());
        if (change.change)
            if (QSqlError error = ApplyStatsChange(db, game, change.change, &row); error.isValid())
                return error;
        if (stats)
            (*stats)[game] = row;
    }
    for (const auto& [game, size] : kept.CardSizes())
        if (QSqlError error = WriteCardSize(db, game, size); error.isValid())
            return error;
    // A saved-game table refused for a reason of its own (missing, say)
    // holds no game to resume: there is nothing to delete, and a game being
    // settled is counted all the same.
    for (const QString& game : kept.ClearedSaveGames())
        if (QSqlError error = DeleteSaveGame(db, game); PrefsFileClass::ProblemOf(error) != Problem::None)
            return error;
    for (const auto& [game, deals] : kept.AllDeals()) {
        if (deals.wonCleared)
            if (QSqlError error = ClearWon(db, game); error.isValid())
                return error;
        for (const auto& [number, deal] : deals.deals)
            if (QSqlError error = WriteDeal(db, game, number, deal); error.isValid())
                return error;
    }
    if (kept.AllQueuesEmptied())
        if (QSqlError error = EmptyQueue(db, QString()); error.isValid())
            return error;
    for (const auto& [game, queue] : kept.Queues()) {
        if (queue.emptied)
            if (QSqlError error = EmptyQueue(db, game); error.isValid())
                return error;
        QList<qint32> dequeued;
        for (const auto& [number, queued] : queue.deals) {
            if (!queued)
                dequeued << number;
            else if (QSqlError error = QueueDeal(db, game, number); error.isValid())
                return error;
        }
        if (!dequeued.isEmpty())
            if (QSqlError error = DequeueDeals(db, game, dequeued); error.isValid())
                return error;
    }
    return QSqlError();
}

bool PrefsDatabaseClass::TryFile()
{
    if (!mFile.OnFile())
        return false;
    // The store is busy (a statement waits, this runs meanwhile): later.
    if (mDepth > 0 || mFile.InWait())
        return true;
    CallScope scope(*this);
    if (!mKept.IsEmpty()) {
        Land(nullptr, nullptr, {WaitFor::Nothing});
    } else if (mReach.IsHeld() && mReach.Why() == StoreReport::Kind::Locked && ReachFile(true) == Problem::None) {
        const auto atOnce = mFile.Budget().AtMost(0);
        if (mFile.CheckWritable() == Problem::None)
            mReach.Reached();
    }
    if (mReach.ReadsUnanswered())
        ReadFile([this] { return mFile.ReadRow(StoreSchema::CountStatement(), {}, [](const QSqlQuery&) {}); },
                 WaitFor::Nothing);
    // A file held for another reason than a lock is tried by the next
    // write; one held by a lock is looked at until it lets go.
    const bool locked = mReach.IsHeld() && mReach.Why() == StoreReport::Kind::Locked;
    return mFile.OnFile() && (!mKept.IsEmpty() || locked || mReach.ReadsUnanswered());
}

void PrefsDatabaseClass::LeaveFile(const QSqlError& error)
{
    const KeptWritesClass kept = std::exchange(mKept, KeptWritesClass());
    mReach.Lose();
    mKnown.Clear();
    const bool made = mFile.MoveToMemoryCopy();
    mCopyKind = StoreReport::Kind::Damaged;
    Tell(MakeReport(StoreReport::Kind::Damaged, StoreReport::Outcome::NotKept, false, error));
    // The run goes on with what it holds, its kept changes included.
    if (made)
        WriteInMemory(kept);
}

StoreReport::Unwritten PrefsDatabaseClass::Unwritten() const
{
    // Judged against what this run last read from or wrote to the file:
    // the file itself may be out of reach just now.
    StoreReport::Unwritten unwritten;
    for (const auto& [key, text] : mKept.Prefs()) {
        const QVariant* known = mKnown.Pref(key);
        if (!known || !known->isValid() || known->toString() != text)
            unwritten.preferences = true;
    }
    for (const auto& [game, size] : mKept.CardSizes()) {
        const qint32* known = mKnown.CardSize(game);
        if (!known || *known != size)
            unwritten.preferences = true;
    }
    for (const QString& game : mKept.ClearedSaveGames()) {
        const std::optional<KnownRowsClass::SavedGame>* known = mKnown.SaveGame(game);
        if (!known || known->has_value())
            unwritten.savedGamesKept << game;
    }
    for (const auto& [game, stats] : mKept.AllStats()) {
        if (unwritten.savedGamesKept.contains(game))
            continue; // not counted, as its saved game says
        const StatClass* known = mKnown.Stats(game);
        if (!known || mKept.StatsOver(game, *known) != *known)
            unwritten.statistics << game;
    }
    for (const auto& [game, deals] : mKept.AllDeals()) {
        const std::map<qint32, bool>* known = mKnown.Deals(game);
        if (!known) {
            unwritten.winnableDeals = true;
            continue;
        }
        std::map<qint32, bool> changed = *known;
        KeptWritesClass::Apply(deals, changed);
        if (changed != *known)
            unwritten.winnableDeals = true;
    }
    if (mKept.AllQueuesEmptied())
        unwritten.winnableDeals = true;
    for (const auto& [game, queue] : mKept.Queues()) {
        const QList<qint32>* known = mKnown.Queue(game);
        if (!known || mKept.QueueOver(game, *known) != *known)
            unwritten.winnableDeals = true;
    }
    return unwritten;
}

// ---- reports -------------------------------------------------------------------

StoreReport PrefsDatabaseClass::MakeReport(StoreReport::Kind kind, StoreReport::Outcome outcome, bool atOpening,
                                           const QSqlError& error) const
{
    StoreReport report;
    report.kind = kind;
    report.outcome = outcome;
    report.atOpening = atOpening;
    report.file = QFileInfo(mFile.FilePath()).absoluteFilePath();
    report.canRetry = Passes(kind);
    report.code = error.nativeErrorCode();
    if (report.code.isEmpty() && error.isValid())
        report.code = QStringLiteral("0"); // the driver's own failures have none
    report.text = error.databaseText();
    if (report.text.isEmpty())
        report.text = error.driverText();
    return report;
}

// ---- reading -------------------------------------------------------------------

PrefsDatabaseClass::Reading PrefsDatabaseClass::ReadFile(const std::function<QSqlError()>& read, WaitFor wait)
{
    // No database at all (none could be made, or it is released): nothing
    // is there to read.
    if (!IsOpen())
        return {Reach::Read};
    // A statement waits for the file on this connection just now.
    if (mFile.InWait())
        return {Reach::OutOfReach};
    const auto limit = mFile.Budget().AtMost(WaitLimit(wait));
    if (mFile.OnFile() && !mFile.Connected()) {
        // A connection that could not be opened again is tried once an
        // action.
        if (std::exchange(mReachTriedIn, mFile.Budget().Action()) == mFile.Budget().Action())
            return {Reach::OutOfReach};
        if (const Problem problem = ReachFile(false); problem != Problem::None) {
            HoldFor(problem, wait);
            return {Reach::OutOfReach};
        }
    }
    const QSqlError error = read();
    if (!error.isValid()) {
        if (mFile.OnFile())
            mReach.Answered();
        return {Reach::Read};
    }
    if (!mFile.OnFile())
        return {Reach::Refused};
    const Problem problem = PrefsFileClass::ProblemOf(error);
    if (problem == Problem::Damaged) {
        // Read again from the copy the run goes on with.
        LeaveFile(error);
        return {IsOpen() && !read().isValid() ? Reach::Read : Reach::Refused};
    }
    if (problem != Problem::None) {
        HoldFor(problem, wait);
        return {Reach::OutOfReach};
    }
    if (!mQuietReads)
        Tell(MakeReport(StoreReport::Kind::Statement, StoreReport::Outcome::NotMade, false, error));
    return {Reach::Refused};
}

void PrefsDatabaseClass::Unanswered(const Reading& reading, Need need)
{
    // A statement refused for a reason of its own has been reported.
    if (!mFile.OnFile() || reading.reach != Reach::OutOfReach)
        return;
    mReach.Unanswered();
    if (need == Need::View || mQuietReads)
        return;
    // A read met while another statement waits meets that statement's lock.
    StoreReport report =
        MakeReport(mReach.IsHeld() ? mReach.Why() : StoreReport::Kind::Locked, StoreReport::Outcome::NotRead, false);
    report.changesKept = !mKept.IsEmpty();
    Tell(report);
}

std::optional<QVariant> PrefsDatabaseClass::ReadPref(const QString& key, Reading& reading, WaitFor wait)
{
    QVariant result;
    reading = ReadFile(
        [this, &key, &result] {
            result = QVariant();
            return mFile.ReadRow(Of(StoreSchema::kPrefs, "SELECT PrefValue FROM %1 WHERE PrefName = ?"), {key},
                                 [&result](const QSqlQuery& query) {
                                     const QVariant value = query.value(0);
                                     if (value.isValid() && !value.isNull())
                                         result = value;
                                 });
        },
        wait);
    if (reading.reach != Reach::Read)
        return std::nullopt;
    if (mFile.OnFile())
        mKnown.SetPref(key, result);
    return result;
}

std::optional<StatClass> PrefsDatabaseClass::ReadStats(const QString& game, Reading& reading, WaitFor wait)
{
    StatClass stat;
    reading = ReadFile(
        [this, &game, &stat] {
            stat = StatClass();
            return mFile.ReadRow(SelectStatsStatement(), {game},
                                 [&stat](const QSqlQuery& query) { ReadStatColumns(query, stat); });
        },
        wait);
    if (reading.reach != Reach::Read)
        return std::nullopt;
    if (mFile.OnFile())
        mKnown.SetStats(game, stat);
    return stat;
}

std::optional<qint32> PrefsDatabaseClass::ReadCardSize(const QString& game, Reading& reading, WaitFor wait)
{
    qint32 size = 0;
    reading = ReadFile(
        [this, &game, &size] {
            size = 0;
            return mFile.ReadRow(Of(StoreSchema::kCardSizes, "SELECT CardSize FROM %1 WHERE GameName = ?"), {game},
                                 [&size](const QSqlQuery& query) { size = ToInt32Or(query.value(0), 0); });
        },
        wait);
    if (reading.reach != Reach::Read)
        return std::nullopt;
    if (mFile.OnFile())
        mKnown.SetCardSize(game, size);
    return size;
}

std::optional<std::map<qint32, bool>> PrefsDatabaseClass::ReadDeals(const QString& game, Reading& reading)
{
    std::map<qint32, bool> deals;
    reading = ReadFile([this, &game, &deals] {
        deals.clear();
        return mFile.ReadRows(Of(StoreSchema::kWinnableGames, "SELECT GameNumber, IsWon FROM %1 WHERE GameName = ?"),
                              {game}, [&deals](const QSqlQuery& query) {
                                  qint32 number = 0;
                                  if (ToInt32(query.value(0), number))
                                      deals[number] = ToInt32Or(query.value(1), 0) == 1;
                              });
    });
    if (reading.reach != Reach::Read)
        return std::nullopt;
    if (mFile.OnFile())
        mKnown.SetDeals(game, deals);
    return deals;
}

std::optional<QList<qint32>> PrefsDatabaseClass::ReadQueue(const QString& game, Reading& reading)
{
    std::set<qint32> numbers;
    reading = ReadFile([this, &game, &numbers] {
        numbers.clear();
        return mFile.ReadRows(Of(StoreSchema::kUnsyncedWinnableGames, "SELECT Code1 FROM %1 WHERE GameName = ?"),
                              {game}, [&numbers](const QSqlQuery& query) {
                                  qint32 number = 0;
                                  if (DecodeQueuedNumber(query.value(0), number))
                                      numbers.insert(number);
                              });
    });
    if (reading.reach != Reach::Read)
        return std::nullopt;
    const QList<qint32> queue(numbers.cbegin(), numbers.cend());
    if (mFile.OnFile())
        mKnown.SetQueue(game, queue);
    return queue;
}

std::optional<std::map<qint32, bool>> PrefsDatabaseClass::Deals(const QString& game)
{
    Reading reading;
    std::optional<std::map<qint32, bool>> deals = ReadDeals(game, reading);
    if (!deals) {
        if (const std::map<qint32, bool>* known = mKnown.Deals(game))
            deals = *known;
        else {
            Unanswered(reading);
            return std::nullopt;
        }
    }
    KeptDealsOver(game, *deals);
    return deals;
}

// ---- what the run holds over the file ---------------------------------------------

std::optional<QString> PrefsDatabaseClass::KeptPref(const QString& key) const
{
    if (std::optional<QString> kept = mKept.Pref(key))
        return kept;
    return mLanding ? mLanding->Pref(key) : std::nullopt;
}

bool PrefsDatabaseClass::KeptStatsWhole(const QString& game) const
{
    return mKept.StatsWhole(game) || (mLanding && mLanding->StatsWhole(game));
}

StatClass PrefsDatabaseClass::KeptStatsOver(const QString& game, const StatClass& file) const
{
    return mKept.StatsOver(game, mLanding ? mLanding->StatsOver(game, file) : file);
}

std::optional<qint32> PrefsDatabaseClass::KeptCardSize(const QString& game) const
{
    if (std::optional<qint32> kept = mKept.CardSize(game))
        return kept;
    return mLanding ? mLanding->CardSize(game) : std::nullopt;
}

bool PrefsDatabaseClass::KeptSaveGameCleared(const QString& game) const
{
    return mKept.SaveGameCleared(game) || (mLanding && mLanding->SaveGameCleared(game));
}

void PrefsDatabaseClass::KeptDealsOver(const QString& game, std::map<qint32, bool>& list) const
{
    if (mLanding)
        mLanding->DealsOver(game, list);
    mKept.DealsOver(game, list);
}

bool PrefsDatabaseClass::KeptQueue(const QString& game) const
{
    const auto kept = [&game](const KeptWritesClass& writes) {
        return writes.AllQueuesEmptied() || writes.Queues().count(game) > 0;
    };
    return kept(mKept) || (mLanding && kept(*mLanding));
}

QList<qint32> PrefsDatabaseClass::KeptQueueOver(const QString& game, const QList<qint32>& file) const
{
    return mKept.QueueOver(game, mLanding ? mLanding->QueueOver(game, file) : file);
}

std::optional<QVariant> PrefsDatabaseClass::FilePref(const QString& key)
{
    if (!mFile.OnFile() || mLanding || mFile.InWait())
        return std::nullopt;
    const QScopedValueRollback<bool> quiet(mQuietReads, true);
    Reading reading;
    if (std::optional<QVariant> row = ReadPref(key, reading, WaitFor::Nothing))
        return row;
    if (const QVariant* known = mKnown.Pref(key))
        return *known;
    return std::nullopt;
}

std::optional<StatClass> PrefsDatabaseClass::FileStats(const QString& game)
{
    if (!mFile.OnFile() || mLanding || mFile.InWait())
        return std::nullopt;
    const QScopedValueRollback<bool> quiet(mQuietReads, true);
    // A game with no row has none to compare: a clear makes its row of
    // zeros.
    StatClass stat;
    bool found = false;
    const Reading reading = ReadFile(
        [this, &game, &stat, &found] {
            stat = StatClass();
            return mFile.ReadRow(
                SelectStatsStatement(), {game}, [&stat](const QSqlQuery& query) { ReadStatColumns(query, stat); },
                &found);
        },
        WaitFor::Nothing);
    if (reading.reach == Reach::Read) {
        mKnown.SetStats(game, stat);
        return found ? std::optional<StatClass>(stat) : std::nullopt;
    }
    if (const StatClass* known = mKnown.Stats(game))
        return *known;
    return std::nullopt;
}

std::optional<qint32> PrefsDatabaseClass::FileCardSize(const QString& game)
{
    if (!mFile.OnFile() || mLanding || mFile.InWait())
        return std::nullopt;
    const QScopedValueRollback<bool> quiet(mQuietReads, true);
    Reading reading;
    if (std::optional<qint32> row = ReadCardSize(game, reading, WaitFor::Nothing))
        return row;
    if (const qint32* known = mKnown.CardSize(game))
        return *known;
    return std::nullopt;
}

// ---- the tables' statements ------------------------------------------------------

QSqlError PrefsDatabaseClass::WritePref(QSqlDatabase& db, const QString& key, const QString& text, const QString& now)
{
    QSqlQuery query(db);
    return mFile.Run(query, UpsertPrefStatement(), {key, now, text});
}

QSqlError PrefsDatabaseClass::WriteStats(QSqlDatabase& db, const QString& game, const StatClass& stat)
{
    QSqlQuery query(db);
    if (QSqlError error = mFile.Prepare(query, UpsertStatsStatement()); error.isValid())
        return error;
    query.addBindValue(game);
    query.addBindValue(StoreSchema::NowText());
    for (const StoreSchema::StatColumn& column : StoreSchema::StatColumns())
        query.addBindValue(static_cast<int>(stat.*column.field));
    return mFile.Exec(query);
}

QSqlError PrefsDatabaseClass::ApplyStatsChange(QSqlDatabase& db, const QString& game,
                                               const KeptWritesClass::StatsChange& change, StatClass* row)
{
    // No row reads as all zeros; a failed read ends the update.
    StatClass stat;
    if (QSqlError error = mFile.ReadRow(db, SelectStatsStatement(), {game},
                                        [&stat](const QSqlQuery& query) { ReadStatColumns(query, stat); });
        error.isValid())
        return error;
    change(stat);
    if (row)
        *row = stat;
    return WriteStats(db, game, stat);
}

QSqlError PrefsDatabaseClass::WriteCardSize(QSqlDatabase& db, const QString& game, qint32 size)
{
    QSqlQuery query(db);
    return mFile.Run(query,
                     Of(StoreSchema::kCardSizes,
                        "INSERT INTO %1 (GameName, Timestamp, CardSize) VALUES (?, ?, ?) "
                        "ON CONFLICT(GameName) DO UPDATE SET CardSize=excluded.CardSize, Timestamp=excluded.Timestamp"),
                     {game, StoreSchema::NowText(), size});
}

QSqlError PrefsDatabaseClass::DeleteSaveGame(QSqlDatabase& db, const QString& game)
{
    QSqlQuery query(db);
    return mFile.Run(query, Of(StoreSchema::kSaveGame, "DELETE FROM %1 WHERE GameName = ?"), {game});
}

QSqlError PrefsDatabaseClass::InsertUnwonDeals(QSqlDatabase& db, const QString& game, const QList<qint32>& numbers)
{
    QSqlQuery query(db);
    if (QSqlError error =
            mFile.Prepare(query, Of(StoreSchema::kWinnableGames,
                                    "INSERT OR IGNORE INTO %1 (GameName, GameNumber, IsWon) VALUES (?, ?, 0)"));
        error.isValid())
        return error;
    for (const qint32 number : numbers) {
        query.bindValue(0, game);
        query.bindValue(1, number);
        if (QSqlError error = mFile.Exec(query); error.isValid())
            return error;
    }
    return QSqlError();
}

QSqlError PrefsDatabaseClass::WriteDeal(QSqlDatabase& db, const QString& game, qint32 number,
                                        KeptWritesClass::Deal deal)
{
    QSqlQuery query(db);
    switch (deal) {
    case KeptWritesClass::Deal::AddUnwon:
        return InsertUnwonDeals(db, game, {number});
    case KeptWritesClass::Deal::AddWon:
        // A deal already listed keeps its row and is marked won.
        return mFile.Run(query,
                         Of(StoreSchema::kWinnableGames,
                            "INSERT INTO %1 (GameName, GameNumber, IsWon) VALUES (?, ?, 1) "
                            "ON CONFLICT(GameName, GameNumber) DO UPDATE SET IsWon=1"),
                         {game, number});
    case KeptWritesClass::Deal::MarkWon:
        return mFile.Run(
            query,
            Of(StoreSchema::kWinnableGames, "UPDATE OR IGNORE %1 SET IsWon=1 WHERE GameName = ? AND GameNumber = ?"),
            {game, number});
    case KeptWritesClass::Deal::MarkThenAdd:
        if (QSqlError error = WriteDeal(db, game, number, KeptWritesClass::Deal::MarkWon); error.isValid())
            return error;
        return WriteDeal(db, game, number, KeptWritesClass::Deal::AddUnwon);
    }
    return QSqlError();
}

QSqlError PrefsDatabaseClass::ClearWon(QSqlDatabase& db, const QString& game)
{
    QSqlQuery query(db);
    return mFile.Run(query, Of(StoreSchema::kWinnableGames, "UPDATE %1 SET IsWon=0 WHERE GameName = ? AND IsWon=1"),
                     {game});
}

QSqlError PrefsDatabaseClass::QueueDeal(QSqlDatabase& db, const QString& game, qint32 number)
{
    // A deal already queued (in this form) stays queued once.
    const QString code = EncodeQueuedNumber(number);
    QSqlQuery query(db);
    return mFile.Run(query,
                     Of(StoreSchema::kUnsyncedWinnableGames,
                        "INSERT INTO %1 (GameName, Code1) SELECT ?, ? WHERE NOT EXISTS "
                        "(SELECT 1 FROM %1 WHERE GameName = ? AND Code1 = ?)"),
                     {game, code, game, code});
}

QSqlError PrefsDatabaseClass::DequeueDeals(QSqlDatabase& db, const QString& game, const QList<qint32>& numbers)
{
    // Each queued row of these deals, whatever form its number takes: the
    // rows are found by what they hold, and deleted inside this transaction.
    QList<qint64> rows;
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (QSqlError error = mFile.Run(
                query, Of(StoreSchema::kUnsyncedWinnableGames, "SELECT rowid, Code1 FROM %1 WHERE GameName = ?"),
                {game});
            error.isValid())
            return error;
        while (query.next()) {
            qint32 number = 0;
            if (DecodeQueuedNumber(query.value(1), number) && numbers.contains(number))
                rows << query.value(0).toLongLong();
        }
        if (query.lastError().isValid())
            return query.lastError();
    }
    QSqlQuery query(db);
    if (QSqlError error =
            mFile.Prepare(query, Of(StoreSchema::kUnsyncedWinnableGames, "DELETE FROM %1 WHERE rowid = ?"));
        error.isValid())
        return error;
    for (const qint64 row : rows) {
        query.bindValue(0, row);
        if (QSqlError error = mFile.Exec(query); error.isValid())
            return error;
    }
    return QSqlError();
}

QSqlError PrefsDatabaseClass::EmptyQueue(QSqlDatabase& db, const QString& game)
{
    QSqlQuery query(db);
    if (game.isNull())
        return mFile.Run(query, Of(StoreSchema::kUnsyncedWinnableGames, "DELETE FROM %1"));
    return mFile.Run(query, Of(StoreSchema::kUnsyncedWinnableGames, "DELETE FROM %1 WHERE GameName = ?"), {game});
}

// ---- preferences -------------------------------------------------------------

bool PrefsDatabaseClass::SetPref(const QString& key, const QVariant& value)
{
    return SetPrefs({{key, value}});
}

bool PrefsDatabaseClass::SetPrefs(const QList<std::pair<QString, QVariant>>& prefs)
{
    CallScope scope(*this);
    // The last value given for a key is the one stored.
    std::map<QString, QVariant> values;
    for (const auto& [key, value] : prefs)
        values[key] = value;
    KeptWritesClass write;
    for (const auto& [key, value] : values) {
        // A value the file holds already is no change: whatever was kept of
        // it is forgotten, and nothing waits for the file.
        if (const std::optional<QVariant> stored = FilePref(key); stored && SameAsRead(value, *stored)) {
            mKept.ForgetPref(key);
            continue;
        }
        write.SetPref(key, PrefTextForm(value).toString());
    }
    if (write.IsEmpty())
        return IsOpen();
    return Write(write);
}

bool PrefsDatabaseClass::RestatePrefs(const QList<std::pair<QString, QVariant>>& prefs)
{
    KeptWritesClass write;
    for (const auto& [key, value] : prefs) {
        const QVariant* known = mFile.OnFile() && !mLanding ? mKnown.Pref(key) : nullptr;
        if (known && SameAsRead(value, *known) && known->toString() == PrefTextForm(value).toString())
            continue;
        if (KeptPref(key))
            continue; // a change of the run's is waiting for the file: it stays
        write.SetPref(key, PrefTextForm(value).toString());
    }
    if (write.IsEmpty())
        return IsOpen();
    return WriteIfTakenAtOnce(write);
}

StoreRead<QVariant> PrefsDatabaseClass::GetPref(const QString& key)
{
    CallScope scope(*this);
    if (const std::optional<QString> kept = KeptPref(key))
        return QVariant(*kept);
    Reading reading;
    if (const std::optional<QVariant> stored = ReadPref(key, reading))
        return *stored;
    if (const QVariant* known = mKnown.Pref(key))
        return *known;
    Unanswered(reading);
    return StoreRead<QVariant>::Unread();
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

StoreRead<QString> PrefsDatabaseClass::GetWinnableDealServer()
{
    const StoreRead<QVariant> stored = GetPref(QLatin1String(PrefKeys::kWinnableDealServer));
    if (!stored.IsRead())
        return StoreRead<QString>::Unread();
    const QString server = PrefToText(stored.Value()).trimmed();
    return server.isEmpty() ? QString::fromLatin1(PrefKeys::kWinnableDealServerDefault) : server;
}

// ---- statistics, saved games, card sizes --------------------------------------

bool PrefsDatabaseClass::SetStats(const QString& game, const StatClass& stat)
{
    CallScope scope(*this);
    if (const std::optional<StatClass> stored = FileStats(game); stored && *stored == stat) {
        mKept.ForgetStats(game);
        return true;
    }
    KeptWritesClass write;
    write.SetStats(game, stat);
    return Write(write);
}

bool PrefsDatabaseClass::UpdateStats(const QString& game, const std::function<void(StatClass&)>& change,
                                     StatClass* stored)
{
    return ChangeGameStats(game, change, false, stored);
}

bool PrefsDatabaseClass::SettleGame(const QString& game, const std::function<void(StatClass&)>& change,
                                    StatClass* stored)
{
    return ChangeGameStats(game, change, true, stored);
}

bool PrefsDatabaseClass::ChangeGameStats(const QString& game, const KeptWritesClass::StatsChange& change, bool settle,
                                         StatClass* stored)
{
    CallScope scope(*this);
    KeptWritesClass write;
    write.UpdateStats(game, change);
    if (settle)
        write.ClearSaveGame(game);
    const bool made = Write(write);
    if (made && stored) {
        // The row as the run now holds it; one out of reach for now is
        // counted into what the caller had.
        const QScopedValueRollback<bool> quiet(mQuietReads, mQuietReads || HoldsWrites());
        const StoreRead<StatClass> now = GetStats(game);
        if (now.IsRead())
            *stored = now.Value();
        else
            change(*stored);
    }
    return made;
}

StoreRead<StatClass> PrefsDatabaseClass::GetStats(const QString& game)
{
    CallScope scope(*this);
    if (KeptStatsWhole(game))
        return KeptStatsOver(game, StatClass());
    Reading reading;
    if (const std::optional<StatClass> stored = ReadStats(game, reading))
        return KeptStatsOver(game, *stored);
    if (const StatClass* known = mKnown.Stats(game))
        return KeptStatsOver(game, *known);
    Unanswered(reading);
    return StoreRead<StatClass>::Unread();
}

bool PrefsDatabaseClass::ClearStats(const QString& game)
{
    return SetStats(game, StatClass());
}

bool PrefsDatabaseClass::SetSaveGame(const QString& game, const QByteArray& data, qint32 number, bool winnable,
                                     StoreReport* why)
{
    CallScope scope(*this);
    if (data.isNull())
        return false;
    const auto failed = [this, why](StoreReport::Kind kind, const QSqlError& error) {
        if (why)
            *why = MakeReport(kind, StoreReport::Outcome::NotMade, false, error);
        return false;
    };
    // Only the file keeps a game: a copy in memory goes with the run.
    switch (mFile.Status()) {
    case OpenStatus::Opened:
    case OpenStatus::Created:
        break;
    case OpenStatus::InMemory:
    case OpenStatus::InMemoryCopy:
        return failed(mCopyKind, QSqlError());
    case OpenStatus::OpenFailed:
    case OpenStatus::Unopened:
        return failed(StoreReport::Kind::NotADatabase, QSqlError());
    }
    if (mFile.InWait())
        return failed(StoreReport::Kind::Locked, QSqlError());
    const QString now = StoreSchema::NowText();
    const Statements save = [this, game, data, number, winnable, now](QSqlDatabase& db) {
        if (QSqlError error = DeleteSaveGame(db, game); error.isValid())
            return error;
        QSqlQuery query(db);
        return mFile.Run(query,
                         Of(StoreSchema::kSaveGame, "INSERT INTO %1 (GameName, Timestamp, GameData, GameNumber, "
                                                    "IsWinnable) VALUES (?, ?, ?, ?, ?)"),
                         {game, now, EncodeGameData(data), number, winnable ? 1 : 0});
    };
    // What is kept goes to the file with it, in one transaction. Whoever
    // saves asks the player about a refusal.
    QSqlError error;
    switch (Land(nullptr, &save, {WaitFor::Action, true, false}, &error)) {
    case Landing::Landed:
        mKnown.SetSaveGame(game, KnownRowsClass::SavedGame{data, FromTimestamp(now), number, winnable});
        return true;
    case Landing::NotNow:
        return failed(mReach.Why(), error);
    case Landing::LeftFile:
        return failed(mCopyKind, error);
    case Landing::Refused:
        break;
    }
    return failed(StoreReport::Kind::Statement, error);
}

StoreRead<std::optional<SavedGameRow>> PrefsDatabaseClass::GetSaveGame(const QString& game)
{
    CallScope scope(*this);
    if (KeptSaveGameCleared(game))
        return std::optional<SavedGameRow>();
    std::optional<KnownRowsClass::SavedGame> saved;
    const Reading reading = ReadFile([&] {
        saved.reset();
        return mFile.ReadRow(
            Of(StoreSchema::kSaveGame, "SELECT GameData, Timestamp, GameNumber, IsWinnable FROM %1 WHERE GameName = ?"),
            {game}, [&saved](const QSqlQuery& query) {
                // Line breaks (and anything else outside the alphabet) are skipped.
                saved = KnownRowsClass::SavedGame{QByteArray::fromBase64(query.value(0).toByteArray()),
                                                  FromTimestamp(query.value(1).toString()),
                                                  ToInt32Or(query.value(2), 0), ToInt32Or(query.value(3), 0) != 0};
            });
    });
    if (reading.reach == Reach::Read) {
        if (mFile.OnFile())
            mKnown.SetSaveGame(game, saved);
    } else if (const std::optional<KnownRowsClass::SavedGame>* known = mKnown.SaveGame(game);
               known && reading.reach == Reach::OutOfReach) {
        saved = *known;
    } else {
        // Whether there is a game to resume cannot be told now: what the
        // player asked for cannot be done.
        Unanswered(reading, Need::Action);
        return StoreRead<std::optional<SavedGameRow>>::Unread();
    }
    if (!saved)
        return std::optional<SavedGameRow>();
    return std::optional<SavedGameRow>(SavedGameRow{saved->data, saved->savedAt, saved->number, saved->winnable});
}

bool PrefsDatabaseClass::ClearSaveGame(const QString& game)
{
    KeptWritesClass write;
    write.ClearSaveGame(game);
    return Write(write);
}

bool PrefsDatabaseClass::SetCardSize(const QString& game, qint32 size)
{
    if (!CardSizes::IsValid(size))
        return false;
    CallScope scope(*this);
    if (const std::optional<qint32> stored = FileCardSize(game); stored && *stored == size) {
        mKept.ForgetCardSize(game);
        return true;
    }
    KeptWritesClass write;
    write.SetCardSize(game, size);
    return Write(write);
}

StoreRead<qint32> PrefsDatabaseClass::GetCardSize(const QString& game)
{
    CallScope scope(*this);
    std::optional<qint32> size = KeptCardSize(game);
    Reading reading;
    if (!size)
        size = ReadCardSize(game, reading);
    if (!size) {
        if (const qint32* known = mKnown.CardSize(game))
            size = *known;
        else {
            Unanswered(reading);
            return StoreRead<qint32>::Unread();
        }
    }
    return CardSizes::IsValid(*size) ? *size : 0;
}

// ---- winnable-deal lists and the upload queue ---------------------------------

bool PrefsDatabaseClass::AddUnsyncedWinnableGame(const QString& game, qint32 number)
{
    KeptWritesClass write;
    write.Enqueue(game, number);
    return Write(write);
}

StoreRead<QList<qint32>> PrefsDatabaseClass::GetUnsyncedWinnableGames(const QString& game)
{
    CallScope scope(*this);
    Reading reading;
    std::optional<QList<qint32>> stored = ReadQueue(game, reading);
    if (!stored) {
        if (const QList<qint32>* known = mKnown.Queue(game))
            stored = *known;
        else if (KeptQueue(game) && (mKept.AllQueuesEmptied() || (mLanding && mLanding->AllQueuesEmptied())))
            stored = QList<qint32>();
        else {
            Unanswered(reading);
            return StoreRead<QList<qint32>>::Unread();
        }
    }
    return KeptQueueOver(game, *stored);
}

bool PrefsDatabaseClass::DeleteUnsyncedWinnableGames(const QString& game, const QList<qint32>& numbers)
{
    if (numbers.isEmpty())
        return IsOpen();
    KeptWritesClass write;
    write.Dequeue(game, numbers);
    return Write(write);
}

bool PrefsDatabaseClass::AddWinnableGames(const QString& game, const QList<qint32>& numbers)
{
    if (numbers.isEmpty())
        return IsOpen();
    KeptWritesClass write;
    write.AddDeals(game, numbers, false);
    return Write(write);
}

bool PrefsDatabaseClass::AddWinnableGamesPage(const QString& game, const QList<qint32>& numbers, qint32 highestServerID)
{
    KeptWritesClass write;
    write.AddDeals(game, numbers, false);
    write.SetPref(PrefKeys::HighestServerIDKey(game), PrefTextForm(QVariant(highestServerID)).toString());
    return Write(write);
}

bool PrefsDatabaseClass::DeleteUnsyncedWinnableGames()
{
    KeptWritesClass write;
    write.EmptyAllQueues();
    return Write(write);
}

bool PrefsDatabaseClass::DeleteUnsyncedWinnableGamesForGame(const QString& game)
{
    KeptWritesClass write;
    write.EmptyQueue(game);
    return Write(write);
}

StoreRead<qint32> PrefsDatabaseClass::GetWinnableGameTotalCount(const QString& game)
{
    CallScope scope(*this);
    const std::optional<std::map<qint32, bool>> deals = Deals(game);
    if (!deals)
        return StoreRead<qint32>::Unread();
    return qint32(deals->size());
}

StoreRead<qint32> PrefsDatabaseClass::GetWinnableGameWonCount(const QString& game)
{
    CallScope scope(*this);
    const std::optional<std::map<qint32, bool>> deals = Deals(game);
    if (!deals)
        return StoreRead<qint32>::Unread();
    return qint32(std::count_if(deals->begin(), deals->end(), [](const auto& d) { return d.second; }));
}

StoreRead<qint32> PrefsDatabaseClass::GetWinnableGameUnwonCount(const QString& game)
{
    CallScope scope(*this);
    const std::optional<std::map<qint32, bool>> deals = Deals(game);
    if (!deals)
        return StoreRead<qint32>::Unread();
    return qint32(std::count_if(deals->begin(), deals->end(), [](const auto& d) { return !d.second; }));
}

bool PrefsDatabaseClass::AddWinnableGame(const QString& game, qint32 number, qint32 won)
{
    KeptWritesClass write;
    write.AddDeals(game, {number}, won != 0);
    return Write(write);
}

StoreRead<QList<qint32>> PrefsDatabaseClass::GetWinnableGames(const QString& game)
{
    CallScope scope(*this);
    const std::optional<std::map<qint32, bool>> deals = Deals(game);
    if (!deals)
        return StoreRead<QList<qint32>>::Unread();
    QList<qint32> numbers;
    for (const auto& [number, won] : *deals)
        if (!won)
            numbers << number;
    return numbers;
}

StoreRead<bool> PrefsDatabaseClass::IsWinnableGame(const QString& game, qint32 number)
{
    CallScope scope(*this);
    const std::optional<std::map<qint32, bool>> deals = Deals(game);
    if (!deals)
        return StoreRead<bool>::Unread();
    return deals->count(number) > 0;
}

bool PrefsDatabaseClass::MarkWinnableGameAsWon(const QString& game, qint32 number)
{
    KeptWritesClass write;
    write.MarkDealWon(game, number);
    return Write(write);
}

bool PrefsDatabaseClass::ClearWinnableGamesWon(const QString& game)
{
    KeptWritesClass write;
    write.ClearDealsWon(game);
    return Write(write);
}

StoreRead<qint32> PrefsDatabaseClass::GetUnsyncedWinnableGameCount(const QString& game)
{
    // Counts what an upload would send: the deals that hold a valid number.
    const StoreRead<QList<qint32>> queue = GetUnsyncedWinnableGames(game);
    if (!queue.IsRead())
        return StoreRead<qint32>::Unread();
    return qint32(queue.Value().size());
}
