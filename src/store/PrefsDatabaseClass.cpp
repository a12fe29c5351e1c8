#include "store/PrefsDatabaseClass.h"

#include "store/PrefKeys.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

PrefsDatabaseClass::ReportHandler gReportHandler;

// While writes are kept, a write tries the file again waiting at most this
// long for a lock ...
constexpr int kRetryWait = 100;
// ... and, while it is a lock that keeps them, at most once in this long.
constexpr qint64 kRetryPauseMs = 1000;
// What is kept is tried on the file by itself this often.
constexpr int kRetryEveryMs = 2000;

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

// Reports found during a call go out once the outermost call into the store
// is done with it.
class PrefsDatabaseClass::CallScope
{
public:
    explicit CallScope(PrefsDatabaseClass& db) : mDb(db) { ++mDb.mDepth; }
    ~CallScope()
    {
        if (--mDb.mDepth == 0)
            mDb.DeliverReports();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    PrefsDatabaseClass& mDb;
};

// ---- opening and closing -----------------------------------------------------

PrefsDatabaseClass::PrefsDatabaseClass() : mFile([this](const StoreReport& report) { Report(report); })
{
    Construct(FilePath());
}

PrefsDatabaseClass::PrefsDatabaseClass(const QString& filePath)
    : mFile([this](const StoreReport& report) { Report(report); })
{
    Construct(filePath);
}

PrefsDatabaseClass::~PrefsDatabaseClass()
{
    mRetry.reset();
    mFile.Close();
}

void PrefsDatabaseClass::Construct(const QString& filePath)
{
    CallScope scope(*this);
    mFile.Open(filePath);
    ReportError();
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

bool PrefsDatabaseClass::HoldsWrites() const
{
    return mFile.OnFile() && (mFile.WriteProblem() != Problem::None || !mKept.IsEmpty());
}

void PrefsDatabaseClass::SetReportHandler(ReportHandler handler)
{
    gReportHandler = std::move(handler);
}

int PrefsDatabaseClass::LockWait()
{
    return PrefsFileClass::LockWait();
}

void PrefsDatabaseClass::SetLockWait(int milliseconds)
{
    PrefsFileClass::SetLockWait(milliseconds);
}

void PrefsDatabaseClass::Release()
{
    CallScope scope(*this);
    if (!IsOpen())
        return;
    ReportError();
    if (mFile.OnFile() && !mKept.IsEmpty() && !mFile.InWait()) {
        mFile.WaitAtMost(-1);
        QSqlError error;
        if (Land(nullptr, &error) == Landing::NotNow && KeptDiffersFromFile())
            Report(mFile.MakeReport(mFile.KindOf(mFile.WriteProblem()), StoreReport::Outcome::Lost, false, error));
    }
    mKept.Clear();
    mRetry.reset();
    mFile.Close();
}

// ---- writing -------------------------------------------------------------------

bool PrefsDatabaseClass::Write(const Statements& statements, const Keep& keep)
{
    CallScope scope(*this);
    if (!IsOpen())
        return false;
    if (!mFile.OnFile()) {
        // A run in memory: the change is made there, and goes with the run.
        const bool made = mFile.InTransaction(statements);
        ReportError();
        return made;
    }
    if (mFile.InWait()) {
        // A statement waits for the file just now (this call comes from
        // what runs meanwhile): the change is kept for it.
        keep(mKept);
        KeepWriting();
        return true;
    }
    const bool keeping = HoldsWrites();
    if (keeping && !TimeToTry()) {
        keep(mKept);
        return true;
    }
    // A write that meets the problem first waits the action's whole wait; a
    // write while things are kept only tries.
    mFile.WaitAtMost(keeping ? kRetryWait : -1);
    QSqlError error;
    const Landing landing = Land(&statements, &error);
    mFile.WaitAtMost(-1);
    switch (landing) {
    case Landing::Landed:
        return true;
    case Landing::NotNow:
        keep(mKept);
        if (!keeping)
            Report(mFile.MakeReport(mFile.KindOf(mFile.WriteProblem()), StoreReport::Outcome::KeptForLater, false));
        KeepWriting();
        return true;
    case Landing::LeftFile: {
        // The run goes on with its copy, where this write is made.
        const bool made = mFile.InTransaction(statements);
        mFile.TakeError();
        return made;
    }
    case Landing::Refused:
        break;
    }
    return false;
}

PrefsDatabaseClass::Landing PrefsDatabaseClass::Land(const Statements* also, QSqlError* error, bool reportAlso)
{
    mLastTry.start();
    const Problem before = mFile.WriteProblem();
    if (before != Problem::None && before != Problem::Locked && !mFile.Reopen())
        return Landing::NotNow;
    const bool hadKept = !mKept.IsEmpty();
    const bool written = mFile.InTransaction(
        [this, also](QSqlDatabase& db) { return WriteKept(db, mKept) && (!also || (*also)(db)); });
    const QSqlError failure = mFile.TakeError();
    if (error)
        *error = failure;
    if (written) {
        mKept.Clear();
        mFile.SetWriteProblem(Problem::None);
        if (mRetry)
            mRetry->stop();
        return Landing::Landed;
    }
    const Problem problem = PrefsFileClass::ProblemOf(failure);
    if (problem == Problem::Damaged) {
        LeaveFile(failure);
        return Landing::LeftFile;
    }
    if (problem != Problem::None) {
        mFile.SetWriteProblem(problem);
        return Landing::NotNow;
    }
    // Refused for a reason of its own.
    if (also) {
        // What was kept may still land without the new write.
        const Landing kept = hadKept ? Land(nullptr, nullptr) : Landing::Landed;
        if (error)
            *error = failure;
        if (reportAlso)
            Report(mFile.MakeReport(StoreReport::Kind::Statement, StoreReport::Outcome::NotMade, false, failure));
        return kept == Landing::LeftFile ? Landing::LeftFile : Landing::Refused;
    }
    // The file refuses what was kept (its tables changed behind the
    // program's back): that is lost, and the run goes back to the file as
    // it is.
    Report(mFile.MakeReport(StoreReport::Kind::Statement, StoreReport::Outcome::Lost, false, failure));
    mKept.Clear();
    mFile.SetWriteProblem(Problem::None);
    return Landing::Refused;
}

bool PrefsDatabaseClass::WriteKept(QSqlDatabase& db, const KeptWritesClass& kept)
{
    const QString now = NowText();
    for (const auto& [key, text] : kept.Prefs())
        if (!WritePref(db, key, text, now))
            return false;
    for (const auto& [game, stats] : kept.AllStats()) {
        if (stats.record && !WriteStats(db, game, *stats.record))
            return false;
        if (stats.change && !ChangeStats(db, game, stats.change))
            return false;
    }
    for (const auto& [game, size] : kept.CardSizes())
        if (!WriteCardSize(db, game, size))
            return false;
    for (const QString& game : kept.ClearedSaveGames())
        if (!DeleteSaveGame(db, game))
            return false;
    for (const auto& [game, deals] : kept.AllDeals()) {
        if (deals.wonCleared && !ClearWon(db, game))
            return false;
        for (const auto& [number, deal] : deals.deals)
            if (!WriteDeal(db, game, number, deal))
                return false;
    }
    if (kept.AllQueuesEmptied() && !EmptyQueue(db, QString()))
        return false;
    for (const auto& [game, queue] : kept.Queues()) {
        if (queue.emptied && !EmptyQueue(db, game))
            return false;
        QList<qint32> dequeued;
        for (const auto& [number, queued] : queue.deals) {
            if (!queued)
                dequeued << number;
            else if (!QueueDeal(db, game, number))
                return false;
        }
        if (!dequeued.isEmpty() && !DequeueDeals(db, game, dequeued))
            return false;
    }
    return true;
}

void PrefsDatabaseClass::KeepWriting()
{
    if (!QCoreApplication::instance())
        return;
    if (!mRetry) {
        mRetry = std::make_unique<QTimer>();
        mRetry->setInterval(kRetryEveryMs);
        QObject::connect(mRetry.get(), &QTimer::timeout, [this] {
            if (mKept.IsEmpty() || !mFile.OnFile()) {
                mRetry->stop();
                return;
            }
            if (mDepth > 0 || mFile.InWait())
                return;
            CallScope scope(*this);
            mFile.WaitAtMost(kRetryWait);
            Land(nullptr, nullptr);
            mFile.WaitAtMost(-1);
        });
    }
    if (!mRetry->isActive())
        mRetry->start();
}

bool PrefsDatabaseClass::TimeToTry() const
{
    // A lock costs a wait to try; a full disk or a read-only file says no
    // at once.
    return mFile.WriteProblem() != Problem::Locked || !mLastTry.isValid() || mLastTry.hasExpired(kRetryPauseMs);
}

void PrefsDatabaseClass::LeaveFile(const QSqlError& error)
{
    const KeptWritesClass kept = std::exchange(mKept, KeptWritesClass());
    if (mRetry)
        mRetry->stop();
    if (!mFile.MoveToMemoryCopy(error, false))
        return;
    // The run goes on with what it holds, its kept changes included.
    mFile.InTransaction([this, &kept](QSqlDatabase& db) { return WriteKept(db, kept); });
    mFile.TakeError();
}

bool PrefsDatabaseClass::KeptDiffersFromFile()
{
    const bool quiet = std::exchange(mQuietReads, true);
    const auto restore = qScopeGuard([this, quiet] { mQuietReads = quiet; });
    for (const auto& [key, text] : mKept.Prefs()) {
        const std::optional<QVariant> stored = ReadPref(key);
        if (!stored || !stored->isValid() || stored->toString() != text)
            return true;
    }
    for (const auto& [game, stats] : mKept.AllStats()) {
        const std::optional<StatClass> stored = ReadStats(game);
        if (!stored || mKept.StatsOver(game, *stored) != *stored)
            return true;
    }
    for (const auto& [game, size] : mKept.CardSizes()) {
        const std::optional<qint32> stored = ReadCardSize(game);
        if (!stored || *stored != size)
            return true;
    }
    for (const QString& game : mKept.ClearedSaveGames()) {
        const std::optional<bool> stored = ReadHasSaveGame(game);
        if (!stored || *stored)
            return true;
    }
    for (const auto& [game, deals] : mKept.AllDeals()) {
        const std::optional<std::map<qint32, bool>> stored = ReadDeals(game);
        if (!stored)
            return true;
        std::map<qint32, bool> changed = *stored;
        KeptWritesClass::Apply(deals, changed);
        if (changed != *stored)
            return true;
    }
    for (const auto& [game, queue] : mKept.Queues()) {
        const std::optional<QList<qint32>> stored = ReadQueue(game);
        if (!stored)
            return true;
        QList<qint32> before = *stored;
        QList<qint32> after = mKept.QueueOver(game, before);
        std::sort(before.begin(), before.end());
        before.erase(std::unique(before.begin(), before.end()), before.end());
        std::sort(after.begin(), after.end());
        if (before != after)
            return true;
    }
    if (mKept.AllQueuesEmptied()) {
        bool any = false;
        if (!mFile.ReadRow(QStringLiteral("SELECT 1 FROM UnsyncedWinnableGames LIMIT 1"), {},
                           [&any](const QSqlQuery&) { any = true; })
            && mFile.TakeError().isValid())
            return true;
        if (any)
            return true;
    }
    return false;
}

// ---- reports -------------------------------------------------------------------

void PrefsDatabaseClass::ReportError()
{
    const QSqlError error = mFile.TakeError();
    if (!error.isValid() || !mFile.OnFile())
        return;  // a run on a copy in memory has been told already
    switch (PrefsFileClass::ProblemOf(error)) {
    case Problem::Damaged:
        LeaveFile(error);
        return;
    case Problem::None:
        Report(mFile.MakeReport(StoreReport::Kind::Statement, StoreReport::Outcome::NotMade, false, error));
        return;
    default:
        return;
    }
}

void PrefsDatabaseClass::Report(const StoreReport& report)
{
    mPending.append(report);
    if (mDepth == 0)
        DeliverReports();
}

void PrefsDatabaseClass::DeliverReports()
{
    while (mDepth == 0 && !mPending.isEmpty()) {
        const StoreReport report = mPending.takeFirst();
        if (gReportHandler) {
            gReportHandler(report);
            continue;
        }
        qWarning("Preferences file %s: problem %d, outcome %d (%s %s)", qUtf8Printable(report.file),
                 int(report.kind), int(report.outcome), qUtf8Printable(report.code), qUtf8Printable(report.text));
    }
}

// ---- reading -------------------------------------------------------------------

bool PrefsDatabaseClass::ReadFile(const std::function<bool()>& read)
{
    // No database at all (none could be made, or it is released): nothing
    // is there to read.
    if (!IsOpen())
        return true;
    if (mFile.InWait())
        return false;
    mFile.WaitAtMost(-1);
    if (read())
        return true;
    const QSqlError error = mFile.TakeError();
    if (!mFile.OnFile())
        return false;
    const Problem problem = PrefsFileClass::ProblemOf(error);
    if (problem == Problem::Damaged) {
        // Read again from the copy the run goes on with.
        LeaveFile(error);
        const bool read2 = IsOpen() && read();
        mFile.TakeError();
        return read2;
    }
    if (mQuietReads)
        return false;
    if (problem == Problem::None) {
        Report(mFile.MakeReport(StoreReport::Kind::Statement, StoreReport::Outcome::NotMade, false, error));
        return false;
    }
    // The file is out of reach: told once an action.
    if (mToldNotReadIn != mFile.Action()) {
        mToldNotReadIn = mFile.Action();
        Report(mFile.MakeReport(mFile.KindOf(problem), StoreReport::Outcome::NotRead, false, error));
    }
    return false;
}

std::optional<QVariant> PrefsDatabaseClass::ReadPref(const QString& key)
{
    QVariant result;
    const bool read = ReadFile([this, &key, &result] {
        result = QVariant();
        mFile.ReadRow(QStringLiteral("SELECT PrefValue FROM Prefs WHERE PrefName = ?"), {key},
                      [&result](const QSqlQuery& query) {
                          const QVariant value = query.value(0);
                          if (value.isValid() && !value.isNull())
                              result = value;
                      });
        return !mFile.Error().isValid();
    });
    if (!read)
        return std::nullopt;
    return result;
}

std::optional<StatClass> PrefsDatabaseClass::ReadStats(const QString& game)
{
    StatClass stat;
    const bool read = ReadFile([this, &game, &stat] {
        stat = StatClass();
        mFile.ReadRow(StatsSelectStatement(), {game}, [&stat](const QSqlQuery& query) { ReadStatColumns(query, stat); });
        return !mFile.Error().isValid();
    });
    if (!read)
        return std::nullopt;
    return stat;
}

std::optional<qint32> PrefsDatabaseClass::ReadCardSize(const QString& game)
{
    qint32 size = 0;
    const bool read = ReadFile([this, &game, &size] {
        size = 0;
        mFile.ReadRow(QStringLiteral("SELECT CardSize FROM CardSizes WHERE GameName = ?"), {game},
                      [&size](const QSqlQuery& query) { size = ToInt32Or(query.value(0), 0); });
        return !mFile.Error().isValid();
    });
    if (!read)
        return std::nullopt;
    return size;
}

std::optional<bool> PrefsDatabaseClass::ReadHasSaveGame(const QString& game)
{
    bool found = false;
    const bool read = ReadFile([this, &game, &found] {
        found = mFile.ReadRow(QStringLiteral("SELECT 1 FROM SaveGame WHERE GameName = ?"), {game},
                              [](const QSqlQuery&) {});
        return !mFile.Error().isValid();
    });
    if (!read)
        return std::nullopt;
    return found;
}

std::optional<std::map<qint32, bool>> PrefsDatabaseClass::ReadDeals(const QString& game)
{
    std::map<qint32, bool> deals;
    const bool read = ReadFile([this, &game, &deals] {
        deals.clear();
        return mFile.ReadRows(QStringLiteral("SELECT GameNumber, IsWon FROM WinnableGames WHERE GameName = ?"),
                              {game}, [&deals](const QSqlQuery& query) {
                                  qint32 number = 0;
                                  if (ToInt32(query.value(0), number))
                                      deals[number] = ToInt32Or(query.value(1), 0) == 1;
                              });
    });
    if (!read)
        return std::nullopt;
    return deals;
}

std::optional<QList<qint32>> PrefsDatabaseClass::ReadQueue(const QString& game)
{
    QList<qint32> numbers;
    const bool read = ReadFile([this, &game, &numbers] {
        numbers.clear();
        return mFile.ReadRows(
            QStringLiteral("SELECT Code1 FROM UnsyncedWinnableGames WHERE GameName = ?"), {game},
            [&numbers](const QSqlQuery& query) {
                qint32 number = 0;
                if (DecodeQueuedNumber(query.value(0), number))
                    numbers.append(number);
            });
    });
    if (!read)
        return std::nullopt;
    return numbers;
}

std::optional<std::map<qint32, bool>> PrefsDatabaseClass::Deals(const QString& game)
{
    std::optional<std::map<qint32, bool>> deals = ReadDeals(game);
    if (deals)
        mKept.DealsOver(game, *deals);
    return deals;
}

// ---- the tables' statements ------------------------------------------------------

bool PrefsDatabaseClass::WritePref(QSqlDatabase& db, const QString& key, const QString& text, const QString& now)
{
    QSqlQuery query(db);
    return mFile.Run(query, kUpsertPref, {key, now, text});
}

bool PrefsDatabaseClass::WriteStats(QSqlDatabase& db, const QString& game, const StatClass& stat)
{
    static const QString statement = StatsUpsertStatement();
    QSqlQuery query(db);
    if (!mFile.Prepare(query, statement))
        return false;
    query.addBindValue(game);
    query.addBindValue(NowText());
    for (const StatColumn& column : kStatColumns)
        query.addBindValue(static_cast<int>(stat.*column.field));
    return mFile.RunPrepared(query);
}

bool PrefsDatabaseClass::ChangeStats(QSqlDatabase& db, const QString& game,
                                     const KeptWritesClass::StatsChange& change)
{
    // No row reads as all zeros; a failed read ends the update.
    StatClass stat;
    mFile.ReadRow(db, StatsSelectStatement(), {game}, [&stat](const QSqlQuery& query) { ReadStatColumns(query, stat); });
    if (mFile.Error().isValid())
        return false;
    change(stat);
    return WriteStats(db, game, stat);
}

bool PrefsDatabaseClass::WriteCardSize(QSqlDatabase& db, const QString& game, qint32 size)
{
    QSqlQuery query(db);
    return mFile.Run(query,
                     QStringLiteral("INSERT INTO CardSizes (GameName, Timestamp, CardSize) VALUES (?, ?, ?) "
                                    "ON CONFLICT(GameName) DO UPDATE SET CardSize=excluded.CardSize, "
                                    "Timestamp=excluded.Timestamp"),
                     {game, NowText(), size});
}

bool PrefsDatabaseClass::DeleteSaveGame(QSqlDatabase& db, const QString& game)
{
    QSqlQuery query(db);
    return mFile.Run(query, QStringLiteral("DELETE FROM SaveGame WHERE GameName = ?"), {game});
}

bool PrefsDatabaseClass::InsertUnwonDeals(QSqlDatabase& db, const QString& game, const QList<qint32>& numbers)
{
    QSqlQuery query(db);
    if (!mFile.Prepare(query, QStringLiteral("INSERT OR IGNORE INTO WinnableGames (GameName, GameNumber, IsWon) "
                                             "VALUES (?, ?, 0)")))
        return false;
    for (const qint32 number : numbers) {
        query.bindValue(0, game);
        query.bindValue(1, number);
        if (!mFile.RunPrepared(query))
            return false;
    }
    return true;
}

bool PrefsDatabaseClass::WriteDeal(QSqlDatabase& db, const QString& game, qint32 number,
                                   KeptWritesClass::Deal deal)
{
    QSqlQuery query(db);
    switch (deal) {
    case KeptWritesClass::Deal::AddUnwon:
        return InsertUnwonDeals(db, game, {number});
    case KeptWritesClass::Deal::AddWon:
        // A deal already listed keeps its row and is marked won.
        return mFile.Run(query,
                         QStringLiteral("INSERT INTO WinnableGames (GameName, GameNumber, IsWon) VALUES (?, ?, 1) "
                                        "ON CONFLICT(GameName, GameNumber) DO UPDATE SET IsWon=1"),
                         {game, number});
    case KeptWritesClass::Deal::MarkWon:
        return mFile.Run(
            query, QStringLiteral("UPDATE OR IGNORE WinnableGames SET IsWon=1 WHERE GameName = ? AND GameNumber = ?"),
            {game, number});
    case KeptWritesClass::Deal::MarkThenAdd:
        return WriteDeal(db, game, number, KeptWritesClass::Deal::MarkWon)
               && WriteDeal(db, game, number, KeptWritesClass::Deal::AddUnwon);
    }
    return false;
}

bool PrefsDatabaseClass::ClearWon(QSqlDatabase& db, const QString& game)
{
    QSqlQuery query(db);
    return mFile.Run(query, QStringLiteral("UPDATE WinnableGames SET IsWon=0 WHERE GameName = ? AND IsWon=1"), {game});
}

bool PrefsDatabaseClass::QueueDeal(QSqlDatabase& db, const QString& game, qint32 number)
{
    // A deal already queued (in this form) stays queued once.
    const QString code = EncodeQueuedNumber(number);
    QSqlQuery query(db);
    return mFile.Run(query,
                     QStringLiteral("INSERT INTO UnsyncedWinnableGames (GameName, Code1) SELECT ?, ? WHERE NOT EXISTS "
                                    "(SELECT 1 FROM UnsyncedWinnableGames WHERE GameName = ? AND Code1 = ?)"),
                     {game, code, game, code});
}

bool PrefsDatabaseClass::DequeueDeals(QSqlDatabase& db, const QString& game, const QList<qint32>& numbers)
{
    // Each queued row of these deals, whatever form its number takes: the
    // rows are found by what they hold, and deleted inside this transaction.
    QList<qint64> rows;
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!mFile.Run(query, QStringLiteral("SELECT rowid, Code1 FROM UnsyncedWinnableGames WHERE GameName = ?"),
                       {game}))
            return false;
        while (query.next()) {
            qint32 number = 0;
            if (DecodeQueuedNumber(query.value(1), number) && numbers.contains(number))
                rows << query.value(0).toLongLong();
        }
        if (query.lastError().isValid()) {
            mFile.NoteError(query.lastError());
            return false;
        }
    }
    QSqlQuery query(db);
    if (!mFile.Prepare(query, QStringLiteral("DELETE FROM UnsyncedWinnableGames WHERE rowid = ?")))
        return false;
    for (const qint64 row : rows) {
        query.bindValue(0, row);
        if (!mFile.RunPrepared(query))
            return false;
    }
    return true;
}

bool PrefsDatabaseClass::EmptyQueue(QSqlDatabase& db, const QString& game)
{
    QSqlQuery query(db);
    if (game.isNull())
        return mFile.Run(query, QStringLiteral("DELETE FROM UnsyncedWinnableGames"));
    return mFile.Run(query, QStringLiteral("DELETE FROM UnsyncedWinnableGames WHERE GameName = ?"), {game});
}

// ---- preferences -------------------------------------------------------------

bool PrefsDatabaseClass::SetPref(const QString& key, const QVariant& value)
{
    return SetPrefs({{key, value}});
}

bool PrefsDatabaseClass::SetPrefs(const QList<std::pair<QString, QVariant>>& prefs)
{
    QList<std::pair<QString, QString>> texts;
    for (const auto& [key, value] : prefs)
        texts.append(std::make_pair(key, PrefTextForm(value).toString()));
    const QString now = NowText();
    return Write(
        [this, texts, now](QSqlDatabase& db) {
            for (const auto& [key, text] : texts)
                if (!WritePref(db, key, text, now))
                    return false;
            return true;
        },
        [texts](KeptWritesClass& kept) {
            for (const auto& [key, text] : texts)
                kept.SetPref(key, text);
        });
}

QVariant PrefsDatabaseClass::GetPref(const QString& key)
{
    return GetPref(key, nullptr);
}

QVariant PrefsDatabaseClass::GetPref(const QString& key, bool* failed)
{
    CallScope scope(*this);
    if (failed)
        *failed = false;
    if (const std::optional<QString> kept = mKept.Pref(key))
        return *kept;
    const std::optional<QVariant> stored = ReadPref(key);
    if (failed)
        *failed = !stored.has_value();
    return stored.value_or(QVariant());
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

bool PrefsDatabaseClass::SetStats(const QString& game, const StatClass& stat)
{
    return Write([this, game, stat](QSqlDatabase& db) { return WriteStats(db, game, stat); },
                 [game, stat](KeptWritesClass& kept) { kept.SetStats(game, stat); });
}

bool PrefsDatabaseClass::UpdateStats(const QString& game, const std::function<void(StatClass&)>& change,
                                     StatClass* stored)
{
    return ChangeStats(game, change, false, stored);
}

bool PrefsDatabaseClass::SettleGame(const QString& game, const std::function<void(StatClass&)>& change,
                                    StatClass* stored)
{
    return ChangeStats(game, change, true, stored);
}

bool PrefsDatabaseClass::ChangeStats(const QString& game, const KeptWritesClass::StatsChange& change, bool settle,
                                     StatClass* stored)
{
    CallScope scope(*this);
    const bool made = Write(
        [this, game, change, settle](QSqlDatabase& db) {
            if (!ChangeStats(db, game, change))
                return false;
            if (!settle || DeleteSaveGame(db, game))
                return true;
            // A saved-game table refused for a reason of its own (missing,
            // say) holds no game to count again: the count goes on.
            if (PrefsFileClass::ProblemOf(mFile.Error()) != Problem::None)
                return false;
            mFile.TakeError();
            return true;
        },
        [game, change, settle](KeptWritesClass& kept) {
            kept.UpdateStats(game, change);
            if (settle)
                kept.ClearSaveGame(game);
        });
    if (made && stored) {
        // The row as the run now holds it; one out of reach for now (its
        // report has been made) is counted into what the caller had.
        const bool quiet = std::exchange(mQuietReads, HoldsWrites());
        bool failed = false;
        const StatClass now = GetStats(game, &failed);
        mQuietReads = quiet;
        if (failed)
            change(*stored);
        else
            *stored = now;
    }
    return made;
}

StatClass PrefsDatabaseClass::GetStats(const QString& game, bool* failed)
{
    CallScope scope(*this);
    if (failed)
        *failed = false;
    if (mKept.StatsWhole(game))
        return mKept.StatsOver(game, StatClass());
    const std::optional<StatClass> stored = ReadStats(game);
    if (!stored) {
        if (failed)
            *failed = true;
        return StatClass();
    }
    return mKept.StatsOver(game, *stored);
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
            *why = mFile.MakeReport(kind, StoreReport::Outcome::NotMade, false, error);
        return false;
    };
    // Only the file keeps a game: a copy in memory goes with the run.
    switch (mFile.Status()) {
    case OpenStatus::Opened:
    case OpenStatus::Created:
        break;
    case OpenStatus::InMemory:
    case OpenStatus::InMemoryCopy:
        return failed(mFile.CopyKind(), QSqlError());
    case OpenStatus::OpenFailed:
    case OpenStatus::Unopened:
        return failed(StoreReport::Kind::NotADatabase, QSqlError());
    }
    if (mFile.InWait())
        return failed(StoreReport::Kind::Locked, QSqlError());
    const Statements save = [this, game, data, number, winnable](QSqlDatabase& db) {
        QSqlQuery query(db);
        return mFile.Run(query, QStringLiteral("DELETE FROM SaveGame WHERE GameName = ?"), {game})
               && mFile.Run(query,
                            QStringLiteral("INSERT INTO SaveGame (GameName, Timestamp, GameData, GameNumber, "
                                           "IsWinnable) VALUES (?, ?, ?, ?, ?)"),
                            {game, NowText(), EncodeGameData(data), number, winnable ? 1 : 0});
    };
    // What is kept goes to the file with it, in one transaction, with the
    // action's whole wait.
    const bool keeping = HoldsWrites();
    mFile.WaitAtMost(-1);
    QSqlError error;
    switch (Land(&save, &error, false)) {
    case Landing::Landed:
        return true;
    case Landing::NotNow: {
        const StoreReport::Kind kind = mFile.KindOf(mFile.WriteProblem());
        // Nothing else waits for the file: the next write tries it afresh.
        if (!keeping)
            mFile.SetWriteProblem(Problem::None);
        return failed(kind, error);
    }
    case Landing::LeftFile:
        return failed(mFile.CopyKind(), error);
    case Landing::Refused:
        break;
    }
    return failed(StoreReport::Kind::Statement, error);
}

bool PrefsDatabaseClass::GetSaveGame(const QString& game, QByteArray& data, QDateTime& savedAt, qint32& number,
                                     bool& winnable, bool* failed)
{
    CallScope scope(*this);
    data = QByteArray();
    savedAt = QDateTime();
    number = 0;
    if (failed)
        *failed = false;
    if (mKept.SaveGameCleared(game))
        return false;
    bool found = false;
    const bool read = ReadFile([&] {
        found = mFile.ReadRow(
            QStringLiteral("SELECT GameData, Timestamp, GameNumber, IsWinnable FROM SaveGame WHERE GameName = ?"),
            {game}, [&](const QSqlQuery& query) {
                // Line breaks (and anything else outside the alphabet) are skipped.
                data = QByteArray::fromBase64(query.value(0).toByteArray());
                savedAt = QDateTime::fromString(query.value(1).toString(), kDateTimeFormat);
                number = ToInt32Or(query.value(2), 0);
                winnable = ToInt32Or(query.value(3), 0) != 0;
            });
        return !mFile.Error().isValid();
    });
    if (!read) {
        data = QByteArray();
        number = 0;
        if (failed)
            *failed = true;
        return false;
    }
    return found;
}

bool PrefsDatabaseClass::ClearSaveGame(const QString& game)
{
    return Write([this, game](QSqlDatabase& db) { return DeleteSaveGame(db, game); },
                 [game](KeptWritesClass& kept) { kept.ClearSaveGame(game); });
}

bool PrefsDatabaseClass::SetCardSize(const QString& game, qint32 size)
{
    if (!CardSizes::IsValid(size))
        return false;
    return Write([this, game, size](QSqlDatabase& db) { return WriteCardSize(db, game, size); },
                 [game, size](KeptWritesClass& kept) { kept.SetCardSize(game, size); });
}

qint32 PrefsDatabaseClass::GetCardSize(const QString& game)
{
    CallScope scope(*this);
    const std::optional<qint32> kept = mKept.CardSize(game);
    const qint32 size = kept ? *kept : ReadCardSize(game).value_or(0);
    return CardSizes::IsValid(size) ? size : 0;
}

// ---- winnable-deal lists and the upload queue ---------------------------------

bool PrefsDatabaseClass::AddUnsyncedWinnableGame(const QString& game, qint32 number)
{
    return Write([this, game, number](QSqlDatabase& db) { return QueueDeal(db, game, number); },
                 [game, number](KeptWritesClass& kept) { kept.Enqueue(game, number); });
}

QList<qint32> PrefsDatabaseClass::GetUnsyncedWinnableGames(const QString& game)
{
    CallScope scope(*this);
    const std::optional<QList<qint32>> stored = ReadQueue(game);
    if (!stored && !mKept.AllQueuesEmptied())
        return {};
    return mKept.QueueOver(game, stored.value_or(QList<qint32>()));
}

bool PrefsDatabaseClass::DeleteUnsyncedWinnableGames(const QString& game, const QList<qint32>& numbers)
{
    if (numbers.isEmpty())
        return IsOpen();
    return Write([this, game, numbers](QSqlDatabase& db) { return DequeueDeals(db, game, numbers); },
                 [game, numbers](KeptWritesClass& kept) { kept.Dequeue(game, numbers); });
}

bool PrefsDatabaseClass::AddWinnableGames(const QString& game, const QList<qint32>& numbers)
{
    if (numbers.isEmpty())
        return IsOpen();
    return Write([this, game, numbers](QSqlDatabase& db) { return InsertUnwonDeals(db, game, numbers); },
                 [game, numbers](KeptWritesClass& kept) { kept.AddDeals(game, numbers, false); });
}

bool PrefsDatabaseClass::AddWinnableGamesPage(const QString& game, const QList<qint32>& numbers,
                                              qint32 highestServerID)
{
    const QString key = PrefKeys::HighestServerIDKey(game);
    const QString highest = PrefTextForm(QVariant(highestServerID)).toString();
    return Write(
        [this, game, numbers, key, highest](QSqlDatabase& db) {
            return InsertUnwonDeals(db, game, numbers) && WritePref(db, key, highest, NowText());
        },
        [game, numbers, key, highest](KeptWritesClass& kept) {
            kept.AddDeals(game, numbers, false);
            kept.SetPref(key, highest);
        });
}

bool PrefsDatabaseClass::DeleteUnsyncedWinnableGames()
{
    return Write([this](QSqlDatabase& db) { return EmptyQueue(db, QString()); },
                 [](KeptWritesClass& kept) { kept.EmptyAllQueues(); });
}

bool PrefsDatabaseClass::DeleteUnsyncedWinnableGamesForGame(const QString& game)
{
    return Write([this, game](QSqlDatabase& db) { return EmptyQueue(db, game); },
                 [game](KeptWritesClass& kept) { kept.EmptyQueue(game); });
}

qint32 PrefsDatabaseClass::Count(const QString& sql, const QString& game)
{
    qint32 count = 0;
    ReadFile([this, &sql, &game, &count] {
        count = 0;
        mFile.ReadRow(sql, {game}, [&count](const QSqlQuery& query) { count = ToInt32Or(query.value(0), 0); });
        return !mFile.Error().isValid();
    });
    return count;
}

qint32 PrefsDatabaseClass::GetWinnableGameTotalCount(const QString& game)
{
    CallScope scope(*this);
    if (mKept.AllDeals().count(game)) {
        const std::optional<std::map<qint32, bool>> deals = Deals(game);
        return deals ? qint32(deals->size()) : 0;
    }
    return Count(QStringLiteral("SELECT COUNT(GameName) AS TotalNumGames FROM WinnableGames WHERE GameName = ?"),
                 game);
}

qint32 PrefsDatabaseClass::GetWinnableGameWonCount(const QString& game)
{
    CallScope scope(*this);
    if (mKept.AllDeals().count(game)) {
        const std::optional<std::map<qint32, bool>> deals = Deals(game);
        return deals ? qint32(std::count_if(deals->begin(), deals->end(), [](const auto& d) { return d.second; }))
                     : 0;
    }
    return Count(QStringLiteral("SELECT COUNT(GameName) AS TotalNumGames FROM WinnableGames "
                                "WHERE GameName = ? AND IsWon=1"),
                 game);
}

qint32 PrefsDatabaseClass::GetWinnableGameUnwonCount(const QString& game)
{
    CallScope scope(*this);
    if (mKept.AllDeals().count(game)) {
        const std::optional<std::map<qint32, bool>> deals = Deals(game);
        return deals ? qint32(std::count_if(deals->begin(), deals->end(), [](const auto& d) { return !d.second; }))
                     : 0;
    }
    return Count(QStringLiteral("SELECT COUNT(GameName) AS TotalNumGames FROM WinnableGames "
                                "WHERE GameName = ? AND IsWon=0"),
                 game);
}

bool PrefsDatabaseClass::AddWinnableGame(const QString& game, qint32 number, qint32 won)
{
    const KeptWritesClass::Deal deal = won != 0 ? KeptWritesClass::Deal::AddWon : KeptWritesClass::Deal::AddUnwon;
    return Write([this, game, number, deal](QSqlDatabase& db) { return WriteDeal(db, game, number, deal); },
                 [game, number, won](KeptWritesClass& kept) { kept.AddDeals(game, {number}, won != 0); });
}

QList<qint32> PrefsDatabaseClass::GetWinnableGames(const QString& game)
{
    CallScope scope(*this);
    QList<qint32> numbers;
    if (mKept.AllDeals().count(game)) {
        if (const std::optional<std::map<qint32, bool>> deals = Deals(game))
            for (const auto& [number, won] : *deals)
                if (!won)
                    numbers << number;
        return numbers;
    }
    ReadFile([this, &game, &numbers] {
        numbers.clear();
        return mFile.ReadRows(QStringLiteral("SELECT GameNumber FROM WinnableGames WHERE GameName = ? AND IsWon=0 "
                                             "ORDER BY GameNumber ASC"),
                              {game}, [&numbers](const QSqlQuery& query) {
                                  qint32 n = 0;
                                  if (ToInt32(query.value(0), n))
                                      numbers.append(n);
                              });
    });
    return numbers;
}

bool PrefsDatabaseClass::IsWinnableGame(const QString& game, qint32 number)
{
    CallScope scope(*this);
    if (mKept.AllDeals().count(game)) {
        const std::optional<std::map<qint32, bool>> deals = Deals(game);
        return deals && deals->count(number) > 0;
    }
    bool found = false;
    ReadFile([this, &game, number, &found] {
        found = mFile.ReadRow(
            QStringLiteral("SELECT 1 FROM WinnableGames WHERE GameName = ? AND GameNumber = ? LIMIT 1"),
            {game, number}, [](const QSqlQuery&) {});
        return !mFile.Error().isValid();
    });
    return found;
}

bool PrefsDatabaseClass::MarkWinnableGameAsWon(const QString& game, qint32 number)
{
    return Write(
        [this, game, number](QSqlDatabase& db) { return WriteDeal(db, game, number, KeptWritesClass::Deal::MarkWon); },
        [game, number](KeptWritesClass& kept) { kept.MarkDealWon(game, number); });
}

bool PrefsDatabaseClass::ClearWinnableGamesWon(const QString& game)
{
    return Write([this, game](QSqlDatabase& db) { return ClearWon(db, game); },
                 [game](KeptWritesClass& kept) { kept.ClearDealsWon(game); });
}

qint32 PrefsDatabaseClass::GetUnsyncedWinnableGameCount(const QString& game)
{
    // Counts what an upload would send: the deals that hold a valid number.
    return static_cast<qint32>(GetUnsyncedWinnableGames(game).size());
}
