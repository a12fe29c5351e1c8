/*
 * Answers each read of the preferences store as a StoreRead, drawing on three sources: writes
 * still pending in PendingWritesClass, the file itself, and KnownRowsClass's memory of rows read
 * from the file earlier. Each Row bundles a table's read function with the matching KnownRowsClass
 * setter and getter, so FromFile and Answer serve prefs, stats, card sizes, saved games, deals and
 * queues alike. ReadFile sorts each attempt into Read, OutOfReach or Refused, reopening a lost
 * connection, moving to a copy when the file is damaged, and holding or reporting through
 * FileReachClass. FollowWrites must run before any read that consults pending writes.
 */
#include "store/StoreReadsClass.h"

#include "platform/CardSizes.h"
#include "store/CardSizesTable.h"
#include "store/PendingWritesClass.h"
#include "store/PrefsTable.h"
#include "store/SaveGameTable.h"
#include "store/StatsTable.h"
#include "store/StoreLog.h"
#include "store/StoreSchema.h"
#include "store/UnsyncedWinnableGamesTable.h"
#include "store/WinnableGamesTable.h"

#include <QSqlQuery>

#include <utility>

namespace {

// clang-format off
const StoreReadsClass::Row<QVariant> kPrefRow = {
    &PrefsTable::Read, &KnownRowsClass::SetPref, &KnownRowsClass::Pref};
// A lambda, because StatsTable::Read's extra found parameter does not fit the Row's three-argument
// read even with its default.
const StoreReadsClass::Row<StatClass> kStatsRow = {
    [](PrefsFileClass& file, const QString& game, StatClass& stat) { return StatsTable::Read(file, game, stat); },
    &KnownRowsClass::SetStats, &KnownRowsClass::Stats};
const StoreReadsClass::Row<qint32> kCardSizeRow = {
    &CardSizesTable::Read, &KnownRowsClass::SetCardSize, &KnownRowsClass::CardSize};
const StoreReadsClass::Row<std::optional<SavedGameRow>> kSaveGameRow = {
    &SaveGameTable::Read, &KnownRowsClass::SetSaveGame, &KnownRowsClass::SaveGame};
const StoreReadsClass::Row<std::map<qint32, bool>> kDealsRow = {
    &WinnableGamesTable::Read, &KnownRowsClass::SetDeals, &KnownRowsClass::Deals};
const StoreReadsClass::Row<QList<qint32>> kQueueRow = {
    &UnsyncedWinnableGamesTable::Read, &KnownRowsClass::SetQueue, &KnownRowsClass::Queue};
// clang-format on

} // namespace

StoreReadsClass::StoreReadsClass(PrefsFileClass& file, FileReachClass& reach) : mFile(file), mReach(reach) {}

// mPending and mLeaveFile are used later without a check, so this call must come before the
// per-row reads and before any read can meet a damaged file.
void StoreReadsClass::FollowWrites(const PendingWritesClass& pending, LeaveFile leaveFile)
{
    mPending = &pending;
    mLeaveFile = std::move(leaveFile);
}

// ---- reading the file ------------------------------------------------------------

StoreReadsClass::Reach StoreReadsClass::ReadFile(const std::function<QSqlError()>& read, WaitFor wait)
{
    // No database at all (none could be made, or it is released): nothing
    // is there to read.
    if (!mFile.HasDatabase())
        return Reach::Read;
    // A statement waits for the file on this connection just now.
    if (mFile.InWait())
        return Reach::OutOfReach;
    const auto limit = mFile.Budget().AtMost(mReach.WaitLimit(wait));
    if (mFile.OnFile() && !mFile.Connected()) {
        // A connection that could not be opened again is tried once an
        // action.
        if (!mReach.TryConnectionNow())
            return Reach::OutOfReach;
        QSqlError failure;
        // A damaged file sends the read to the copy; any other problem holds the reach for this
        // kind of wait and leaves the read out of reach.
        if (const FileReachClass::Problem problem = mReach.Reach(false, &failure);
            problem != FileReachClass::Problem::None) {
            if (problem == FileReachClass::Problem::Damaged)
                return ReadFromCopy(read, failure);
            mReach.HoldFor(problem, wait);
            return Reach::OutOfReach;
        }
    }
    // A file that lost tables is made whole again first.
    const QSqlError error = mFile.OnWhatIsThere(read);
    // Only a success on the file itself tells the reach it answered; a read of a copy does not.
    if (!error.isValid()) {
        if (mFile.OnFile())
            mReach.Answered();
        return Reach::Read;
    }
    // A read of the copy that fails has no other source to try, so it is refused.
    if (!mFile.OnFile()) {
        StoreLog::Failed("a read of the copy", error, "refused");
        return Reach::Refused;
    }
    // Damaged goes to the copy, a problem of reach is held quietly, and any other error is
    // reported as a failed statement.
    const FileReachClass::Problem problem = mFile.Diagnose(error);
    if (problem == FileReachClass::Problem::Damaged)
        return ReadFromCopy(read, error);
    if (problem != FileReachClass::Problem::None) {
        StoreLog::Failed("a read", error, "out of reach: answered from what the run knows, or tried again later");
        mReach.HoldFor(problem, wait);
        return Reach::OutOfReach;
    }
    StoreLog::Failed("a read", error, "refused: reported");
    mReach.Tell(mReach.Report(StoreReport::Kind::Statement, StoreReport::Outcome::NotMade, false, error));
    return Reach::Refused;
}

StoreReadsClass::Reach StoreReadsClass::ReadFromCopy(const std::function<QSqlError()>& read, const QSqlError& error)
{
    // Read again from the copy the run goes on with, or from the healed file.
    StoreLog::Failed("a read", error, "the file is damaged: read again from a copy");
    // mLeaveFile moves the run off the damaged file; the read then runs once more and counts as
    // Read only if a database remains and the read succeeds.
    mLeaveFile(error);
    return mFile.HasDatabase() && !read().isValid() ? Reach::Read : Reach::Refused;
}

template <typename T>
std::optional<T> StoreReadsClass::FromFile(const Row<T>& row, const QString& name, Reach& reach, WaitFor wait)
{
    T value{};
    reach = ReadFile([this, &row, &name, &value] { return row.read(mFile, name, value); }, wait);
    if (reach != Reach::Read)
        return std::nullopt;
    // Only reads of the file itself are remembered, so memory never holds what a copy gave.
    if (mFile.OnFile())
        (mKnown.*row.remember)(name, value);
    return value;
}

template <typename T>
StoreRead<T> StoreReadsClass::Answer(const Row<T>& row, const QString& name, Need need)
{
    // A file read wins. Failing that, a view takes any remembered value, while an action takes one
    // only when the file was out of reach. For example, an OutOfReach action with a known row
    // answers from memory, but a Refused action stays unread even when a row is known.
    Reach reach = Reach::Read;
    if (std::optional<T> value = FromFile(row, name, reach, WaitFor::Action))
        return std::move(*value);
    if (need == Need::View || reach == Reach::OutOfReach)
        if (const T* known = (mKnown.*row.recall)(name))
            return *known;
    Unanswered(reach, need);
    return StoreRead<T>::Unread();
}

// Only an out-of-reach read on the file is reported. A view just marks the reach as unanswered; an
// action also tells the player whether pending changes are kept.
void StoreReadsClass::Unanswered(Reach reach, Need need)
{
    // A statement refused for a reason of its own has been reported.
    if (!mFile.OnFile() || reach != Reach::OutOfReach)
        return;
    mReach.Unanswered();
    if (need == Need::View)
        return;
    // A read met while another statement waits meets that statement's lock.
    StoreReport report =
        mReach.Report(mReach.IsHeld() ? mReach.Why() : StoreReport::Kind::Locked, StoreReport::Outcome::NotRead);
    report.changesKept = mPending->AnyKept();
    mReach.Tell(report);
}

// After some read went unanswered, a count statement that does not wait probes the file; if it
// succeeds, ReadFile marks the reach answered.
void StoreReadsClass::TryUnanswered()
{
    if (mReach.ReadsUnanswered())
        ReadFile([this] { return mFile.ReadRow(StoreSchema::CountStatement(), {}, [](const QSqlQuery&) {}); },
                 WaitFor::Nothing);
}

// Loads all preferences and card sizes into memory at once. Both reads must succeed with the run
// still on the file, so SetSettingsWhole marks only a complete set.
void StoreReadsClass::ReadSettings()
{
    if (!mFile.OnFile() || !mFile.Connected())
        return;
    const auto quiet = mReach.QuietReads();
    std::map<QString, QVariant> prefs;
    std::map<QString, qint32> sizes;
    // A read that finds the file damaged moves the run to a copy, so OnFile is checked again after
    // both reads.
    if (ReadFile([this, &prefs] { return PrefsTable::ReadAll(mFile, prefs); }, WaitFor::Nothing) != Reach::Read
        || ReadFile([this, &sizes] { return CardSizesTable::ReadAll(mFile, sizes); }, WaitFor::Nothing) != Reach::Read
        || !mFile.OnFile())
        return;
    for (const auto& [key, value] : prefs)
        mKnown.SetPref(key, value);
    for (const auto& [game, size] : sizes)
        mKnown.SetCardSize(game, size);
    mKnown.SetSettingsWhole();
}

// ---- what the run holds ---------------------------------------------------------------

StoreRead<QVariant> StoreReadsClass::Pref(const QString& key)
{
    // A pending write of the key wins over the file and is returned as its text.
    if (const std::optional<QString> kept = mPending->Pending().Pref(key))
        return QVariant(*kept);
    return Answer(kPrefRow, key);
}

StoreRead<StatClass> StoreReadsClass::Stats(const QString& game)
{
    // When pending writes hold the game's stats whole, they are laid over zeros without reading
    // the file; otherwise they are laid over the stored row.
    if (mPending->Pending().StatsWhole(game))
        return mPending->Pending().StatsOver(game, StatClass());
    return Answer(kStatsRow, game).Map([this, &game](const StatClass& stored) {
        return mPending->Pending().StatsOver(game, stored);
    });
}

StoreRead<std::optional<SavedGameRow>> StoreReadsClass::SaveGame(const QString& game)
{
    // A pending clear answers as no saved game, without a read.
    if (mPending->Pending().SaveGameCleared(game))
        return std::optional<SavedGameRow>();
    // Whether there is a game to resume cannot be told while the file
    // cannot be read: what the player asked for cannot be done.
    return Answer(kSaveGameRow, game, Need::Action);
}

StoreRead<qint32> StoreReadsClass::CardSize(const QString& game)
{
    const std::optional<qint32> kept = mPending->Pending().CardSize(game);
    const StoreRead<qint32> size = kept ? StoreRead<qint32>(*kept) : Answer(kCardSizeRow, game);
    // Any code CardSizes rejects reads as 0, whether it came from a pending write, the file or
    // memory.
    return size.Map([](qint32 code) { return CardSizes::IsValid(code) ? code : 0; });
}

// Falls back to memory, then to an empty list when every queue is pending to be emptied; only then
// is the read unanswered, reported as for a view. Pending queue changes are laid over whatever was
// found.
StoreRead<QList<qint32>> StoreReadsClass::Queue(const QString& game)
{
    Reach reach = Reach::Read;
    std::optional<QList<qint32>> stored = FromFile(kQueueRow, game, reach, WaitFor::Action);
    if (!stored) {
        if (const QList<qint32>* known = mKnown.Queue(game))
            stored = *known;
        else if (mPending->Pending().AllQueuesEmptied())
            stored = QList<qint32>(); // whatever the file holds goes
        else {
            Unanswered(reach, Need::View);
            return StoreRead<QList<qint32>>::Unread();
        }
    }
    return mPending->Pending().QueueOver(game, *stored);
}

StoreRead<std::map<qint32, bool>> StoreReadsClass::Deals(const QString& game)
{
    // Takes the map by value so DealsOver can change it in place before it is returned.
    return Answer(kDealsRow, game).Map([this, &game](std::map<qint32, bool> deals) {
        mPending->Pending().DealsOver(game, deals);
        return deals;
    });
}

// ---- the file's own rows ------------------------------------------------------------

bool StoreReadsClass::RowCanShowNow() const
{
    // A file row shows only while the run is on the file, no writes are on their way and no
    // statement waits on the connection.
    return mFile.OnFile() && !mPending->OnTheWay() && !mFile.InWait();
}

template <typename T>
std::optional<T> StoreReadsClass::FileRow(const Row<T>& row, const QString& name)
{
    if (!RowCanShowNow())
        return std::nullopt;
    // Quiet reads that never wait: a row that cannot be read now is simply absent.
    const auto quiet = mReach.QuietReads();
    Reach reach = Reach::Read;
    return FromFile(row, name, reach, WaitFor::Nothing);
}

std::optional<QVariant> StoreReadsClass::FilePref(const QString& key)
{
    return FileRow(kPrefRow, key);
}

std::optional<StatClass> StoreReadsClass::FileStats(const QString& game)
{
    if (!RowCanShowNow())
        return std::nullopt;
    const auto quiet = mReach.QuietReads();
    StatClass stat;
    bool found = false;
    if (ReadFile([this, &game, &stat, &found] { return StatsTable::Read(mFile, game, stat, &found); }, WaitFor::Nothing)
        != Reach::Read)
        return std::nullopt;
    // The row is remembered even when absent, as zeros; the caller still gets std::nullopt for a
    // game without a row.
    mKnown.SetStats(game, stat);
    return found ? std::optional<StatClass>(stat) : std::nullopt;
}

std::optional<qint32> StoreReadsClass::FileCardSize(const QString& game)
{
    return FileRow(kCardSizeRow, game);
}

template <typename T>
std::optional<T> StoreReadsClass::FileOrKnownRow(const Row<T>& row, const QString& name)
{
    // FileRow gives nothing when the row cannot show now or its read fails; memory then answers,
    // unless writes are on their way.
    if (std::optional<T> stored = FileRow(row, name))
        return stored;
    // While writes are on their way, what the run knows of the file may be
    // about to change.
    if (mPending->OnTheWay())
        return std::nullopt;
    if (const T* known = (mKnown.*row.recall)(name))
        return *known;
    return std::nullopt;
}

std::optional<QVariant> StoreReadsClass::FileOrKnownPref(const QString& key)
{
    return FileOrKnownRow(kPrefRow, key);
}

std::optional<qint32> StoreReadsClass::FileOrKnownCardSize(const QString& game)
{
    return FileOrKnownRow(kCardSizeRow, game);
}
