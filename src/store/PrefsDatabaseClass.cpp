#include "store/PrefsDatabaseClass.h"

#include "platform/CardSizes.h"
#include "store/PrefKeys.h"
#include "store/SaveGameTable.h"
#include "store/StoreSchema.h"

#include <QStandardPaths>

#include <algorithm>
#include <map>
#include <utility>

namespace {

using Call = FileReachClass::Call;
// A game's winnable list, deal number to won.
using Deals = std::map<qint32, bool>;

// How many deals of the list are won, or how many not.
qint32 CountWon(const Deals& deals, bool won)
{
    return qint32(std::count_if(deals.begin(), deals.end(), [won](const auto& deal) { return deal.second == won; }));
}

// The last value given for each key, each key once.
std::map<QString, QVariant> LastValues(const QList<std::pair<QString, QVariant>>& prefs)
{
    std::map<QString, QVariant> values;
    for (const auto& [key, value] : prefs)
        values[key] = value;
    return values;
}

} // namespace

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
    mFile.SetRemake(
        {[this](QSqlDatabase& db) { return mLanding.WriteSettings(db); }, [this] { mLanding.FileMadeAgain(); }});
    {
        const Call call(mReach);
        TellOpening(mFile.Open(filePath));
    }
    // The start: its problems are told before the program goes on (or ends).
    mReach.DeliverNow();
}

void PrefsDatabaseClass::TellOpening(const PrefsFileClass::Opening& opening)
{
    using Kind = StoreReport::Kind;
    using Outcome = StoreReport::Outcome;
    using Problem = PrefsFileClass::Problem;
    switch (opening.status) {
    case OpenStatus::Opened:
    case OpenStatus::Created:
        if (opening.problem == Problem::None)
            return;
        // A file that cannot take writes is no news while nothing has
        // changed: the first change that cannot be written is told. One
        // that cannot even be read (its folder cannot be opened) is told
        // now: the run starts without what it holds.
        mReach.Hold(mFile.KindOf(opening.problem));
        if (!mFile.Connected())
            mReach.Tell(mReach.Report(mReach.Why(), Outcome::KeptForLater, true, opening.error));
        return;
    case OpenStatus::InMemory:
    case OpenStatus::Unopened: {
        const Kind why = opening.problem == Problem::Damaged ? Kind::Damaged : Kind::CannotCreate;
        mReach.Lose(why);
        mReach.Tell(mReach.Report(why, Outcome::NotKept, true, opening.error));
        return;
    }
    case OpenStatus::InMemoryCopy: {
        const Kind why = opening.problem == Problem::ReadOnly ? mFile.KindOf(Problem::ReadOnly) : Kind::Damaged;
        mReach.Lose(why);
        mReach.Tell(mReach.Report(why, Outcome::NotKept, true, opening.error));
        return;
    }
    case OpenStatus::OpenFailed:
        mReach.Tell(
            mReach.Report(opening.problem == Problem::Damaged ? Kind::NotADatabase : mFile.KindOf(opening.problem),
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
        const Call call(mReach);
        if (!IsOpen())
            return;
        if (mFile.OnFile() && !mFile.InWait()) {
            // A file removed from under the run is made again with what
            // the run holds, rather than left for the next start to take
            // for a first run.
            if (mFile.Removed())
                if (const QSqlError error = mFile.Reconnect(); error.isValid())
                    FileReachClass::Log("making the removed file again at the quit", error, "not made");
            mLanding.LandAtQuit();
        }
        mReach.Lose();
        mLanding.Clear();
        mFile.Close();
    }
    // The end: nothing runs after this to show what is still to be told.
    mReach.DeliverNow();
}

bool PrefsDatabaseClass::TryFile()
{
    if (!mFile.OnFile())
        return false;
    // The store is busy (a statement waits, this runs meanwhile): later.
    if (mReach.InCall() || mFile.InWait())
        return true;
    const Call call(mReach);
    if (!mLanding.Try())
        mReach.TryLetGo();
    mReads.TryUnanswered();
    // A file held for another reason than a lock is tried by the next
    // write; one held by a lock is looked at until it lets go.
    const bool locked = mReach.IsHeld() && mReach.Why() == StoreReport::Kind::Locked;
    return mFile.OnFile() && (!mLanding.Kept().IsEmpty() || locked || mReach.ReadsUnanswered());
}

// ---- preferences -------------------------------------------------------------

bool PrefsDatabaseClass::SetPref(const QString& key, const QVariant& value)
{
    return SetPrefs({{key, value}});
}

bool PrefsDatabaseClass::SetPrefs(const QList<std::pair<QString, QVariant>>& prefs)
{
    const Call call(mReach);
    KeptWritesClass write;
    for (const auto& [key, value] : LastValues(prefs)) {
        // A value the file's row holds already is no change: whatever was
        // kept of it is forgotten, and nothing waits for the file.
        if (const std::optional<QVariant> stored = mReads.FilePref(key);
            stored && PrefValues::SameAsRead(value, *stored)) {
            mLanding.Kept().ForgetPref(key);
            continue;
        }
        write.SetPref(key, PrefValues::TextForm(value));
    }
    if (write.IsEmpty())
        return IsOpen();
    return mLanding.Write(write);
}

bool PrefsDatabaseClass::RestatePrefs(const QList<std::pair<QString, QVariant>>& prefs)
{
    const Call call(mReach);
    KeptWritesClass write;
    for (const auto& [key, value] : prefs) {
        const QVariant* known = mFile.OnFile() && !mLanding.OnTheWay() ? mReads.Known().Pref(key) : nullptr;
        if (known && PrefValues::SameAsRead(value, *known) && known->toString() == PrefValues::TextForm(value))
            continue;
        if (mLanding.Pending().Pref(key))
            continue; // a change of the run's is waiting for the file: it stays
        write.SetPref(key, PrefValues::TextForm(value));
    }
    if (write.IsEmpty())
        return IsOpen();
    return mLanding.WriteIfTakenAtOnce(write);
}

bool PrefsDatabaseClass::RememberPrefs(const QList<std::pair<QString, QVariant>>& prefs)
{
    const Call call(mReach);
    KeptWritesClass write;
    for (const auto& [key, value] : LastValues(prefs)) {
        // Judged against the file's row, or what the run knows of it when
        // it cannot be read now.
        const std::optional<QVariant> stored = mReads.FileOrKnownPref(key);
        if (stored && PrefValues::SameAsRead(value, *stored)) {
            if (mLanding.Kept().IsRemembered(key))
                mLanding.Kept().ForgetPref(key);
            continue;
        }
        write.RememberPref(key, PrefValues::TextForm(value));
    }
    if (write.IsEmpty())
        return IsOpen();
    return mLanding.Remember(write);
}

StoreRead<QVariant> PrefsDatabaseClass::GetPref(const QString& key)
{
    const Call call(mReach);
    return mReads.Pref(key);
}

StoreRead<QString> PrefsDatabaseClass::GetWinnableDealServer()
{
    return GetPref(QLatin1String(PrefKeys::kWinnableDealServer)).Map([](const QVariant& stored) {
        const QString server = PrefToText(stored).trimmed();
        return server.isEmpty() ? QString::fromLatin1(PrefKeys::kWinnableDealServerDefault) : server;
    });
}

// ---- statistics, saved games, card sizes --------------------------------------

bool PrefsDatabaseClass::SetStats(const QString& game, const StatClass& stat)
{
    const Call call(mReach);
    if (const std::optional<StatClass> stored = mReads.FileStats(game); stored && *stored == stat) {
        mLanding.Kept().ForgetStats(game);
        return true;
    }
    KeptWritesClass write;
    write.SetStats(game, stat);
    return mLanding.Write(write);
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
    const Call call(mReach);
    KeptWritesClass write;
    write.UpdateStats(game, change);
    if (settle)
        write.ClearSaveGame(game);
    const bool made = mLanding.Write(write);
    if (made && stored) {
        // The row as the run now holds it; one out of reach for now is
        // counted into what the caller had.
        const auto quiet = mReach.QuietReads(HoldsWrites());
        const StoreRead<StatClass> now = mReads.Stats(game);
        if (now.IsRead())
            *stored = now.Value();
        else
            change(*stored);
    }
    return made;
}

StoreRead<StatClass> PrefsDatabaseClass::GetStats(const QString& game)
{
    const Call call(mReach);
    return mReads.Stats(game);
}

bool PrefsDatabaseClass::ClearStats(const QString& game)
{
    return SetStats(game, StatClass());
}

bool PrefsDatabaseClass::SetSaveGame(const QString& game, const QByteArray& data, qint32 number, bool winnable,
                                     StoreReport* why)
{
    const Call call(mReach);
    if (data.isNull())
        return false;
    const auto failed = [this, why](StoreReport::Kind kind, const QSqlError& error) {
        if (why)
            *why = mReach.Report(kind, StoreReport::Outcome::NotMade, false, error);
        return false;
    };
    // Only the file keeps a game: a copy in memory goes with the run.
    switch (mFile.Status()) {
    case OpenStatus::Opened:
    case OpenStatus::Created:
        break;
    case OpenStatus::InMemory:
    case OpenStatus::InMemoryCopy:
        return failed(mReach.Why(), QSqlError());
    case OpenStatus::OpenFailed:
    case OpenStatus::Unopened:
        return failed(StoreReport::Kind::NotADatabase, QSqlError());
    }
    if (mFile.InWait())
        return failed(StoreReport::Kind::Locked, QSqlError());
    const QString now = StoreSchema::NowText();
    const SavedGameRow row{data, SaveGameTable::FromTimestamp(now), number, winnable};
    const KeptLandingClass::Statements save = [this, game, row, now](QSqlDatabase& db) {
        return SaveGameTable::Write(mFile, db, game, row, now);
    };
    // What is kept goes to the file with it, in one transaction. Whoever
    // saves asks the player about a refusal.
    QSqlError error;
    switch (mLanding.Land(nullptr, &save, {.wait = FileReachClass::WaitFor::Action, .reportRefusal = false}, &error)) {
    case KeptLandingClass::Landing::Landed:
        mReads.SaveGameWritten(game, row);
        return true;
    case KeptLandingClass::Landing::NotNow:
    case KeptLandingClass::Landing::LeftFile:
        return failed(mReach.Why(), error);
    case KeptLandingClass::Landing::Refused:
        break;
    }
    return failed(StoreReport::Kind::Statement, error);
}

StoreRead<std::optional<SavedGameRow>> PrefsDatabaseClass::GetSaveGame(const QString& game)
{
    const Call call(mReach);
    return mReads.SaveGame(game);
}

bool PrefsDatabaseClass::ClearSaveGame(const QString& game)
{
    const Call call(mReach);
    KeptWritesClass write;
    write.ClearSaveGame(game);
    return mLanding.Write(write);
}

bool PrefsDatabaseClass::SetCardSize(const QString& game, qint32 size)
{
    if (!CardSizes::IsValid(size))
        return false;
    const Call call(mReach);
    if (const std::optional<qint32> stored = mReads.FileCardSize(game); stored && *stored == size) {
        mLanding.Kept().ForgetCardSize(game);
        return true;
    }
    KeptWritesClass write;
    write.SetCardSize(game, size);
    return mLanding.Write(write);
}

bool PrefsDatabaseClass::RestateCardSize(const QString& game, qint32 size, qint32 defaultSize)
{
    if (!CardSizes::IsValid(size))
        return false;
    const Call call(mReach);
    if (mLanding.Pending().CardSize(game))
        return true; // a change of the player's waits for the file: it stays
    const std::optional<qint32> stored = mReads.FileOrKnownCardSize(game);
    // Not known at all: nothing the player would miss.
    if (!stored)
        return true;
    // A game with no row (or one of no size) is played at its default.
    if ((CardSizes::IsValid(*stored) ? *stored : defaultSize) == size)
        return true;
    KeptWritesClass write;
    write.SetCardSize(game, size);
    return mLanding.WriteIfTakenAtOnce(write);
}

StoreRead<qint32> PrefsDatabaseClass::GetCardSize(const QString& game)
{
    const Call call(mReach);
    return mReads.CardSize(game);
}

// ---- winnable-deal lists and the upload queue ---------------------------------

bool PrefsDatabaseClass::AddUnsyncedWinnableGame(const QString& game, qint32 number)
{
    const Call call(mReach);
    KeptWritesClass write;
    write.Enqueue(game, number);
    return mLanding.Write(write);
}

StoreRead<QList<qint32>> PrefsDatabaseClass::GetUnsyncedWinnableGames(const QString& game)
{
    const Call call(mReach);
    return mReads.Queue(game);
}

bool PrefsDatabaseClass::DeleteUnsyncedWinnableGames(const QString& game, const QList<qint32>& numbers)
{
    if (numbers.isEmpty())
        return IsOpen();
    const Call call(mReach);
    KeptWritesClass write;
    write.Dequeue(game, numbers);
    return mLanding.Write(write);
}

bool PrefsDatabaseClass::AddWinnableGames(const QString& game, const QList<qint32>& numbers)
{
    if (numbers.isEmpty())
        return IsOpen();
    const Call call(mReach);
    KeptWritesClass write;
    write.AddDeals(game, numbers, false);
    return mLanding.Write(write);
}

bool PrefsDatabaseClass::AddWinnableGamesPage(const QString& game, const QList<qint32>& numbers, qint32 highestServerID)
{
    const Call call(mReach);
    KeptWritesClass write;
    write.AddDeals(game, numbers, false);
    write.SetPref(PrefKeys::HighestServerIDKey(game), PrefValues::TextForm(QVariant(highestServerID)));
    return mLanding.Write(write);
}

bool PrefsDatabaseClass::DeleteUnsyncedWinnableGames()
{
    const Call call(mReach);
    KeptWritesClass write;
    write.EmptyAllQueues();
    return mLanding.Write(write);
}

bool PrefsDatabaseClass::DeleteUnsyncedWinnableGamesForGame(const QString& game)
{
    const Call call(mReach);
    KeptWritesClass write;
    write.EmptyQueue(game);
    return mLanding.Write(write);
}

StoreRead<qint32> PrefsDatabaseClass::GetWinnableGameTotalCount(const QString& game)
{
    const Call call(mReach);
    return mReads.Deals(game).Map([](const Deals& deals) { return qint32(deals.size()); });
}

StoreRead<qint32> PrefsDatabaseClass::GetWinnableGameWonCount(const QString& game)
{
    const Call call(mReach);
    return mReads.Deals(game).Map([](const Deals& deals) { return CountWon(deals, true); });
}

StoreRead<qint32> PrefsDatabaseClass::GetWinnableGameUnwonCount(const QString& game)
{
    const Call call(mReach);
    return mReads.Deals(game).Map([](const Deals& deals) { return CountWon(deals, false); });
}

bool PrefsDatabaseClass::AddWinnableGame(const QString& game, qint32 number, qint32 won)
{
    const Call call(mReach);
    KeptWritesClass write;
    write.AddDeals(game, {number}, won != 0);
    return mLanding.Write(write);
}

StoreRead<QList<qint32>> PrefsDatabaseClass::GetWinnableGames(const QString& game)
{
    const Call call(mReach);
    return mReads.Deals(game).Map([](const Deals& deals) {
        QList<qint32> numbers;
        for (const auto& [number, won] : deals)
            if (!won)
                numbers << number;
        return numbers;
    });
}

StoreRead<bool> PrefsDatabaseClass::IsWinnableGame(const QString& game, qint32 number)
{
    const Call call(mReach);
    return mReads.Deals(game).Map([number](const Deals& deals) { return deals.count(number) > 0; });
}

bool PrefsDatabaseClass::MarkWinnableGameAsWon(const QString& game, qint32 number)
{
    const Call call(mReach);
    KeptWritesClass write;
    write.MarkDealWon(game, number);
    return mLanding.Write(write);
}

bool PrefsDatabaseClass::ClearWinnableGamesWon(const QString& game)
{
    const Call call(mReach);
    KeptWritesClass write;
    write.ClearDealsWon(game);
    return mLanding.Write(write);
}

StoreRead<qint32> PrefsDatabaseClass::GetUnsyncedWinnableGameCount(const QString& game)
{
    // Counts what an upload would send: the deals that hold a valid number.
    return GetUnsyncedWinnableGames(game).Map([](const QList<qint32>& queue) { return qint32(queue.size()); });
}
