#include "store/PrefsDatabaseClass.h"

#include "platform/CardSizes.h"
#include "store/PrefKeys.h"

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
    mReach.SetAnswered([this](const StoreReport&) {
        const Call call(mReach);
        mLanding.NoticeAnswered();
    });
    {
        const Call call(mReach);
        TellOpening(mFile.Open(filePath));
        // Every preference and card size the file holds is known from the
        // start: a file that loses them is made whole again with them all.
        mReads.ReadSettings();
        // A heal's notice that a kill kept from the player is told now.
        mLanding.TellOwed();
    }
    // The start: its problems are told before the program goes on (or ends).
    mReach.DeliverNow();
}

void PrefsDatabaseClass::TellOpening(const PrefsFileClass::Opening& opening)
{
    using Kind = StoreReport::Kind;
    using Outcome = StoreReport::Outcome;
    using Problem = PrefsFileClass::Problem;
    // A damaged file left for a copy is healed, and told whatever becomes of
    // it.
    if (opening.damaged && opening.status == OpenStatus::InMemoryCopy) {
        mLanding.FoundDamagedAtOpening(opening.error);
        return;
    }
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
        // No file could be made: a symbolic link at the path that leads to
        // no place is told for what it is.
        const Kind why = opening.problem == Problem::Damaged ? Kind::Damaged
                         : mFile.IsBrokenLink()              ? Kind::BrokenLink
                                                             : Kind::CannotCreate;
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
        if ((mFile.OnFile() || mFile.HealPending()) && !mFile.InWait()) {
            mLanding.LandAtQuit();
            // While the file is still open: a notice it holds until it is
            // answered is owed no more once it is.
            mReach.DeliverOwedNow();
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
    if (!mFile.OnFile() && !mFile.HealPending())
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
    return mFile.HealPending() || (mFile.OnFile() && (mLanding.AnyKept() || locked || mReach.ReadsUnanswered()));
}

// ---- preferences -------------------------------------------------------------

bool PrefsDatabaseClass::SetPref(const QString& key, const QVariant& value)
{
    return SetPrefs({{key, value}});
}

bool PrefsDatabaseClass::SetPrefs(const QList<std::pair<QString, QVariant>>& prefs)
{
    const Call call(mReach);
    return mLanding.SetPrefs(prefs);
}

bool PrefsDatabaseClass::RestatePrefs(const QList<std::pair<QString, QVariant>>& prefs)
{
    const Call call(mReach);
    return mLanding.RestatePrefs(prefs);
}

bool PrefsDatabaseClass::RememberPrefs(const QList<std::pair<QString, QVariant>>& prefs)
{
    const Call call(mReach);
    return mLanding.RememberPrefs(prefs);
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
    return mLanding.SetStats(game, stat);
}

bool PrefsDatabaseClass::UpdateStats(const QString& game, const std::function<void(StatClass&)>& change,
                                     StatClass* stored)
{
    const Call call(mReach);
    return mLanding.ChangeStats(game, change, false, stored);
}

bool PrefsDatabaseClass::SettleGame(const QString& game, const std::function<void(StatClass&)>& change,
                                    StatClass* stored)
{
    const Call call(mReach);
    return mLanding.ChangeStats(game, change, true, stored);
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
    return mLanding.SetSaveGame(game, data, number, winnable, why);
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
    return mLanding.SetCardSize(game, size);
}

bool PrefsDatabaseClass::RestateCardSize(const QString& game, qint32 size, qint32 defaultSize)
{
    if (!CardSizes::IsValid(size))
        return false;
    const Call call(mReach);
    return mLanding.RestateCardSize(game, size, defaultSize);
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
