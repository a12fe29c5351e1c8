// The landing: writes made on the file (with what is kept) or on the copy
// in memory, kept while the file cannot take them, and landed later by
// themselves or at the quit. Whether a write changes anything is judged
// before it gets here (KeptLandingChanges.cpp).

#include "store/KeptLandingClass.h"

#include "platform/CardSizes.h"
#include "store/CardSizesTable.h"
#include "store/KnownRowsClass.h"
#include "store/OwedNotice.h"
#include "store/PrefKeys.h"
#include "store/PrefsTable.h"
#include "store/SaveGameTable.h"
#include "store/StatsTable.h"
#include "store/StoreLog.h"
#include "store/StoreReadsClass.h"
#include "store/StoreSchema.h"
#include "store/UnsyncedWinnableGamesTable.h"
#include "store/WinnableGamesTable.h"

#include <QScopedValueRollback>

#include <utility>

namespace {

// The quit writes what is kept, then what was written meanwhile (while a
// statement of the landing waited), as long as the file takes each landing:
// this many at most.
constexpr int kLandingsAtQuit = 3;

} // namespace

KeptLandingClass::KeptLandingClass(PrefsFileClass& file, FileReachClass& reach, StoreReadsClass& reads)
    : mFile(file), mReach(reach), mReads(reads)
{
    mReads.FollowWrites(mPending, [this](const QSqlError& error) { LeaveFile(error); });
    mFile.SetRemake({[this](QSqlDatabase& db, const QSet<QString>& lost) { return WriteSettings(db, lost); },
                     [this](const PrefsFileClass::Loss& loss) { FileMadeAgain(loss); }});
}

bool KeptLandingClass::HoldsWrites() const
{
    return mFile.HealPending() || (mFile.OnFile() && (mReach.IsHeld() || !mKept.IsEmpty() || !mFile.Connected()));
}

void KeptLandingClass::Clear()
{
    mKept.Clear();
}

// ---- writing -------------------------------------------------------------------

bool KeptLandingClass::Write(const KeptWritesClass& write)
{
    return Make(write, false);
}

bool KeptLandingClass::Remember(const KeptWritesClass& write)
{
    return Make(write, true);
}

bool KeptLandingClass::Make(const KeptWritesClass& write, bool remembered)
{
    if (!mFile.HasDatabase())
        return false;
    if (mFile.HealPending() && !HealIfPending()) {
        // The damaged file cannot be healed yet: the change is kept for the
        // healed file (the player heard so with the damage).
        mKept.Merge(write);
        mReach.Watch();
        return true;
    }
    if (!mFile.OnFile())
        return WriteInMemory(write);
    if (mFile.InWait()) {
        // A statement waits for the file just now (this call comes from
        // what runs meanwhile): the change is kept, after what is on its way.
        mKept.Merge(write);
        mReach.Watch();
        return true;
    }
    // The program's memory waits for nothing.
    switch (Land(&write, nullptr, {.wait = remembered ? WaitFor::Nothing : WaitFor::Action})) {
    case Landing::Landed:
        return true;
    case Landing::NotNow:
        // Kept: it goes with the next landing, or by itself. The player
        // hears of a change of theirs.
        if (remembered)
            mReach.Watch();
        else
            mReach.Tell(mReach.Report(mReach.Why(), StoreReport::Outcome::KeptForLater));
        return true;
    case Landing::LeftFile:
        // The run goes on with its copy, where this write is made.
        return WriteInMemory(write);
    case Landing::Refused:
        break;
    }
    return false;
}

bool KeptLandingClass::WriteIfTakenAtOnce(const KeptWritesClass& write)
{
    if (mFile.HealPending())
        return true;
    if (!mFile.OnFile())
        return Write(write);
    if (mFile.InWait() || HoldsWrites())
        return true;
    return Land(&write, nullptr, {.wait = WaitFor::Nothing, .keepWrite = false}) != Landing::Refused;
}

bool KeptLandingClass::WriteInMemory(const KeptWritesClass& write)
{
    // A run in memory: the change is made there, and goes with the run.
    return !mFile.InTransaction([this, &write](QSqlDatabase& db) { return WriteKept(db, write, nullptr); }).isValid();
}

KeptLandingClass::Landing KeptLandingClass::Land(const KeptWritesClass* write, const Statements* also,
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
        StoreLog::Failed("writing what was kept", failure, "refused: lost");
        mReach.Tell(mReach.Report(StoreReport::Kind::Statement, StoreReport::Outcome::Lost, false, failure));
        return Landing::Refused;
    }
    StoreLog::Failed("a write", failure, "refused: not made");
    if (options.reportRefusal || write)
        mReach.Tell(mReach.Report(StoreReport::Kind::Statement, StoreReport::Outcome::NotMade, false, failure));
    // What was kept may still land without the refused write.
    if (mKept.IsEmpty())
        return Landing::Refused;
    QSqlError keptFailure;
    const Landing kept = LandOnce(nullptr, nullptr, options, keptFailure);
    if (kept == Landing::Refused) {
        StoreLog::Failed("writing what was kept", keptFailure, "refused: lost");
        mReach.Tell(mReach.Report(StoreReport::Kind::Statement, StoreReport::Outcome::Lost, false, keptFailure));
    }
    return kept == Landing::LeftFile ? Landing::LeftFile : Landing::Refused;
}

KeptLandingClass::Landing KeptLandingClass::LandOnce(const KeptWritesClass* write, const Statements* also,
                                                     const LandOptions& options, QSqlError& failure)
{
    const char* const kept = options.keepWrite ? "kept for the file" : "dropped: it changes nothing";
    const auto limit = mFile.Budget().AtMost(mReach.WaitLimit(options.wait));
    if (const FileReachClass::Problem problem = mReach.Reach(true, &failure);
        problem != FileReachClass::Problem::None) {
        if (write && options.keepWrite)
            mKept.Merge(*write);
        if (problem == FileReachClass::Problem::Damaged)
            return LandOnDamaged(nullptr, also, options, failure);
        mReach.HoldFor(problem, options.wait);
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
        const QScopedValueRollback<std::optional<KeptWritesClass>> onTheWay(mOnTheWay, landing);
        failure = mFile.InTransaction([this, &landing, &stats, also](QSqlDatabase& db) {
            if (QSqlError failed = WriteKept(db, landing, &stats); failed.isValid())
                return failed;
            return also ? (*also)(db) : QSqlError();
        });
    }
    KeptWritesClass meanwhile = std::exchange(mKept, KeptWritesClass());
    if (!failure.isValid()) {
        mReads.Landed(landing, stats);
        mKept = std::move(meanwhile);
        mReach.Reached();
        if (!mKept.IsEmpty())
            mReach.Watch();
        return Landing::Landed;
    }
    const FileReachClass::Problem problem = mFile.Diagnose(failure);
    if (problem == FileReachClass::Problem::Damaged) {
        mKept = options.keepWrite ? std::move(landing) : std::move(before);
        mKept.Merge(meanwhile);
        return LandOnDamaged(options.keepWrite ? nullptr : write, also, options, failure);
    }
    if (problem != FileReachClass::Problem::None) {
        StoreLog::Failed("a write", failure, kept);
        mReach.HoldFor(problem, options.wait);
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

KeptLandingClass::Landing KeptLandingClass::LandOnDamaged(const KeptWritesClass* write, const Statements* also,
                                                          const LandOptions& options, QSqlError& failure)
{
    // The file is healed, and all of it goes to the healed file (or is kept
    // until it is healed).
    StoreLog::Failed("a write", failure, "damaged, or not the program's file: kept aside, written to a whole one");
    LeaveFile(failure);
    if (!mFile.HasDatabase())
        return Landing::LeftFile;
    // Not healed for good: the copy took what was kept.
    if (!mFile.OnFile() && !mFile.HealPending())
        return write ? Landing::LeftFile : Landing::Landed;
    if (!mFile.OnFile())
        return Landing::NotNow;
    return LandOnce(write, also, options, failure);
}

QSqlError KeptLandingClass::WriteKept(QSqlDatabase& db, const KeptWritesClass& kept,
                                      std::map<QString, StatClass>* stats)
{
    const QString now = StoreSchema::NowText();
    for (const auto& [key, text] : kept.Prefs())
        if (QSqlError error = PrefsTable::Write(mFile, db, key, text, now); error.isValid())
            return error;
    for (const auto& [game, change] : kept.AllStats()) {
        if (change.record)
            if (QSqlError error = StatsTable::Write(mFile, db, game, *change.record); error.isValid())
                return error;
        StatClass row = change.record.value_or(StatClass());
        if (change.change)
            if (QSqlError error = StatsTable::Apply(mFile, db, game, change.change, &row); error.isValid())
                return error;
        if (stats)
            (*stats)[game] = row;
    }
    for (const auto& [game, size] : kept.CardSizes())
        if (QSqlError error = CardSizesTable::Write(mFile, db, game, size); error.isValid())
            return error;
    // A saved-game table refused for a reason of its own (missing, say)
    // holds no game to resume: there is nothing to delete, and a game being
    // settled is counted all the same.
    for (const QString& game : kept.ClearedSaveGames())
        if (QSqlError error = SaveGameTable::Delete(mFile, db, game);
            PrefsFileClass::ProblemOf(error) != FileReachClass::Problem::None)
            return error;
    for (const auto& [game, deals] : kept.AllDeals()) {
        if (deals.wonCleared)
            if (QSqlError error = WinnableGamesTable::ClearWon(mFile, db, game); error.isValid())
                return error;
        for (const auto& [number, deal] : deals.deals)
            if (QSqlError error = WinnableGamesTable::WriteDeal(mFile, db, game, number, deal); error.isValid())
                return error;
    }
    if (kept.AllQueuesEmptied())
        if (QSqlError error = UnsyncedWinnableGamesTable::Empty(mFile, db, QString()); error.isValid())
            return error;
    for (const auto& [game, queue] : kept.Queues()) {
        if (queue.emptied)
            if (QSqlError error = UnsyncedWinnableGamesTable::Empty(mFile, db, game); error.isValid())
                return error;
        QList<qint32> dequeued;
        for (const auto& [number, queued] : queue.deals) {
            if (!queued)
                dequeued << number;
            else if (QSqlError error = UnsyncedWinnableGamesTable::Queue(mFile, db, game, number); error.isValid())
                return error;
        }
        if (!dequeued.isEmpty())
            if (QSqlError error = UnsyncedWinnableGamesTable::Dequeue(mFile, db, game, dequeued); error.isValid())
                return error;
    }
    return QSqlError();
}

QSqlError KeptLandingClass::WriteSettings(QSqlDatabase& db, const QSet<QString>& lost)
{
    // How far each winnable list was fetched goes with the lists, so that
    // the next exchange fetches them again from the start.
    if (lost.contains(QLatin1String(StoreSchema::kWinnableGames)) && !lost.contains(QLatin1String(StoreSchema::kPrefs)))
        if (QSqlError error = PrefsTable::DeleteWithPrefix(mFile, db, QLatin1String(PrefKeys::kHighestServerIDPrefix));
            error.isValid())
            return error;
    return WriteKept(db, mReads.Known().Settings(lost), nullptr);
}

void KeptLandingClass::FileMadeAgain(const PrefsFileClass::Loss& loss)
{
    StoreReport report = mReach.Report(loss.kind, StoreReport::Outcome::MadeAgain);
    report.gone = GoneOf(loss.tables);
    report.gone.settingsMade = loss.tables.contains(QLatin1String(StoreSchema::kPrefs))
                               || loss.tables.contains(QLatin1String(StoreSchema::kCardSizes));
    mReads.FileLost(loss.tables);
    mReach.MadeAgain(report);
}

StoreReport::Gone KeptLandingClass::GoneOf(const QSet<QString>& tables) const
{
    const auto has = [&tables](const char* table) { return tables.contains(QLatin1String(table)); };
    const bool settingsKnown = mReads.Known().SettingsWhole();
    StoreReport::Gone gone;
    gone.preferences = has(StoreSchema::kPrefs) && !settingsKnown;
    gone.cardSizes = has(StoreSchema::kCardSizes) && !settingsKnown;
    gone.statistics = has(StoreSchema::kStats);
    gone.savedGames = has(StoreSchema::kSaveGame);
    gone.winnableDeals = has(StoreSchema::kWinnableGames);
    gone.unsentDeals = has(StoreSchema::kUnsyncedWinnableGames);
    return gone;
}

// ---- trying, leaving, the quit ------------------------------------------------------

bool KeptLandingClass::Try()
{
    if (mFile.HealPending() && !HealIfPending())
        return true;
    if (mKept.IsEmpty())
        return false;
    Land(nullptr, nullptr, {.wait = WaitFor::Nothing});
    return true;
}

void KeptLandingClass::LandAtQuit()
{
    // The quit's one wait, also for a held file. What is written while a
    // landing waits is kept apart: it goes to the file next, as long as the
    // file takes each landing.
    // The program's memory alone is not waited for.
    QSqlError error;
    // A damaged file still to be healed is healed now if it can be; else
    // what is kept for it is lost.
    if (HealIfPending(&error)) {
        // A file removed from under the run, or emptied, is made again with
        // what the run holds, also when nothing is kept, rather than left
        // for the next start to take for a first run.
        // What stands at the path that is no whole file of the program's
        // is kept aside, and a whole one made in its place.
        if (const QSqlError made = mFile.MakeWholeIfLost(); made.isValid()) {
            if (mFile.Diagnose(made) == FileReachClass::Problem::Damaged)
                LeaveFile(made, When::Quit);
            else
                StoreLog::Failed("making a removed or emptied file whole again at the quit", made, "not made");
        }
        Landing landing = Landing::Landed;
        for (int landings = 0; landings < kLandingsAtQuit && landing == Landing::Landed && !mKept.IsEmpty(); ++landings)
            landing =
                Land(nullptr, nullptr, {.wait = mKept.OnlyRemembered() ? WaitFor::Nothing : WaitFor::Quit}, &error);
        // Damage that no statement of the run met (in pages it did not read
        // again) is healed now, with everything the run knows, rather than
        // found by the next start without it.
        if (mFile.OnFile() && mFile.CheckOnDisk() == FileReachClass::Problem::Damaged)
            LeaveFile(QSqlError(), When::Quit);
    }
    if (StoreReport::Unwritten unwritten = Unwritten(); !unwritten.IsEmpty()) {
        StoreLog::Failed("writing what was kept at the quit", error, "not written: lost");
        StoreReport report = mReach.Report(mReach.Why(), StoreReport::Outcome::Lost, false, error);
        report.unwritten = std::move(unwritten);
        mReach.Tell(report);
    }
}

void KeptLandingClass::LeaveFile(const QSqlError& error, When when)
{
    if (!mFile.LeaveForCopy()) {
        // Not even a copy in memory could be made: the run goes on without
        // a database.
        mKept.Clear();
        mReach.Lose(StoreReport::Kind::Damaged);
        mReads.FileLeft();
        mReach.Tell(mReach.Report(StoreReport::Kind::Damaged, StoreReport::Outcome::NotKept, false, error));
        return;
    }
    // What the run read from the file or wrote to it is newer than what
    // the damaged pages gave; what is kept lands on the healed file.
    const QSet<QString> unread = mFile.FoundDamage().unread;
    if (const QSqlError failed =
            mFile.InTransaction([this, &unread](QSqlDatabase& db) { return WriteKnown(db, unread); });
        failed.isValid())
        StoreLog::Failed("writing what the run knows over the copy", failed, "the copy holds what could be read");
    HealAndTell(error, when);
}

void KeptLandingClass::FoundDamagedAtOpening(const QSqlError& error)
{
    HealAndTell(error, When::Opening);
}

void KeptLandingClass::HealAndTell(const QSqlError& error, When when)
{
    const bool atOpening = when == When::Opening;
    if (mFile.HealsSpent()) {
        // Damaged again after every heal a run allows (a failing disk): the
        // run keeps to its copy, with what was kept for the file, and the
        // damaged file stays as it is, told once.
        mFile.GiveUpHeal();
        if (const QSqlError failed =
                mFile.InTransaction([this](QSqlDatabase& db) { return WriteKept(db, mKept, nullptr); });
            failed.isValid())
            StoreLog::Failed("writing what was kept to the copy", failed, "lost");
        mKept.Clear();
        mReach.Lose(StoreReport::Kind::Damaged);
        StoreReport report = mReach.Report(StoreReport::Kind::Damaged, StoreReport::Outcome::NotKept, atOpening, error);
        report.damagedAgain = true;
        mReach.Tell(report);
        return;
    }
    // What was found, and what of it could not be read.
    const PrefsFileClass::Damage& damage = mFile.FoundDamage();
    const auto damageReport = [&](StoreReport report) {
        report.damage = damage.kind;
        report.gone = GoneOf(damage.unread);
        report.nothingRead = GoneOf(damage.nothingRead);
        return report;
    };
    // The notice goes into the whole file with it: owed until the player
    // has answered it, also after a kill.
    StoreReport report = damageReport(mReach.Report(damage.kind, StoreReport::Outcome::Healed, atOpening));
    report.keptAt = damage.keptAt;
    report.owed = true;
    SetOwedNotice(OwedNotice::Text(report));
    const QSqlError failure = Heal();
    if (failure.isValid()) {
        // Healed later, as soon as it can be: this notice says so, and the
        // heal then tells nothing more. At the quit nothing is kept for
        // later: the next start heals the file.
        SetOwedNotice(QString());
        if (when != When::Quit)
            mReach.Tell(damageReport(
                mReach.Report(WhyNotHealed(failure), StoreReport::Outcome::HealLater, atOpening, failure)));
        return;
    }
    // Kept under another name than the one chosen (taken meanwhile), or
    // nothing was there to keep: the notice says where it went.
    if (mFile.FoundDamage().keptAt != report.keptAt) {
        report.keptAt = mFile.FoundDamage().keptAt;
        RememberPrefs({{QLatin1String(PrefKeys::kOwedNotice), OwedNotice::Text(report)}});
    }
    mToldHeal = true;
    mReach.Tell(report);
}

void KeptLandingClass::SetOwedNotice(const QString& text)
{
    // On the copy the heal makes the whole file from.
    if (const QSqlError failed = mFile.InTransaction([this, &text](QSqlDatabase& db) {
            return PrefsTable::Write(mFile, db, QLatin1String(PrefKeys::kOwedNotice), text, StoreSchema::NowText());
        });
        failed.isValid())
        StoreLog::Failed("writing the notice owed over the copy", failed, "told this run only");
}

void KeptLandingClass::TellOwed()
{
    // A heal of this start tells its own notice.
    if (mToldHeal || !mFile.OnFile())
        return;
    const QVariant* text = mReads.Known().Pref(QLatin1String(PrefKeys::kOwedNotice));
    if (!text || !text->isValid() || text->toString().isEmpty())
        return;
    StoreReport report = mReach.Report(StoreReport::Kind::Damaged, StoreReport::Outcome::Healed, true);
    if (OwedNotice::Read(text->toString(), report)) {
        mReach.Tell(report);
        return;
    }
    // A text that is no notice is owed to nobody.
    NoticeAnswered();
}

void KeptLandingClass::NoticeAnswered()
{
    RememberPrefs({{QLatin1String(PrefKeys::kOwedNotice), QString()}});
}

bool KeptLandingClass::HealIfPending(QSqlError* error)
{
    if (!mFile.HealPending())
        return mFile.OnFile();
    const QSqlError failure = Heal();
    if (error && failure.isValid())
        *error = failure;
    return !failure.isValid();
}

QSqlError KeptLandingClass::Heal()
{
    const QSqlError failure = mFile.Heal();
    if (failure.isValid())
        StoreLog::Failed("healing the damaged file", failure, "the run works on a copy and heals it later");
    Healing(failure);
    return failure;
}

void KeptLandingClass::Healing(const QSqlError& failure)
{
    if (failure.isValid()) {
        mReach.Hold(WhyNotHealed(failure));
        return;
    }
    mReach.Healed();
    if (!mKept.IsEmpty())
        mReach.Watch();
}

StoreReport::Kind KeptLandingClass::WhyNotHealed(const QSqlError& failure) const
{
    const PrefsFileClass::Problem problem = PrefsFileClass::ProblemOf(failure);
    return mFile.KindOf(problem == PrefsFileClass::Problem::None ? PrefsFileClass::Problem::DiskError : problem);
}

QSqlError KeptLandingClass::WriteKnown(QSqlDatabase& db, const QSet<QString>& unread)
{
    const KnownRowsClass& known = mReads.Known();
    const QString now = StoreSchema::NowText();
    const bool listsUnread = unread.contains(QLatin1String(StoreSchema::kWinnableGames));
    const auto isListPosition = [](const QString& key) {
        return key.startsWith(QLatin1String(PrefKeys::kHighestServerIDPrefix));
    };
    // How far each winnable list was fetched goes with lists that could
    // not be read whole, so that the next exchange fetches them again.
    if (listsUnread)
        if (QSqlError error = PrefsTable::DeleteWithPrefix(mFile, db, QLatin1String(PrefKeys::kHighestServerIDPrefix));
            error.isValid())
            return error;
    for (const auto& [key, text] : known.AllPrefs())
        if (text.isValid() && !(listsUnread && isListPosition(key)))
            if (QSqlError error = PrefsTable::Write(mFile, db, key, text.toString(), now); error.isValid())
                return error;
    for (const auto& [game, size] : known.AllCardSizes())
        if (CardSizes::IsValid(size))
            if (QSqlError error = CardSizesTable::Write(mFile, db, game, size); error.isValid())
                return error;
    for (const auto& [game, stat] : known.AllStats())
        if (QSqlError error = StatsTable::Write(mFile, db, game, stat); error.isValid())
            return error;
    for (const auto& [game, saved] : known.AllSaveGames()) {
        const QSqlError error =
            saved ? SaveGameTable::Write(mFile, db, game, *saved,
                                         saved->savedAt.toString(QLatin1String(StoreSchema::kTimestampFormat)))
                  : SaveGameTable::Delete(mFile, db, game);
        if (error.isValid())
            return error;
    }
    for (const auto& [game, deals] : known.AllDeals()) {
        if (QSqlError error = WinnableGamesTable::DeleteAll(mFile, db, game); error.isValid())
            return error;
        for (const auto& [number, won] : deals)
            if (QSqlError error = WinnableGamesTable::WriteDeal(
                    mFile, db, game, number, won ? KeptWritesClass::Deal::AddWon : KeptWritesClass::Deal::AddUnwon);
                error.isValid())
                return error;
    }
    for (const auto& [game, queue] : known.AllQueues()) {
        if (QSqlError error = UnsyncedWinnableGamesTable::Empty(mFile, db, game); error.isValid())
            return error;
        for (const qint32 number : queue)
            if (QSqlError error = UnsyncedWinnableGamesTable::Queue(mFile, db, game, number); error.isValid())
                return error;
    }
    return QSqlError();
}

StoreReport::Unwritten KeptLandingClass::Unwritten() const
{
    // Judged against what this run last read from or wrote to the file:
    // the file itself may be out of reach just now.
    const KnownRowsClass& known = mReads.Known();
    StoreReport::Unwritten unwritten;
    for (const auto& [key, text] : mKept.Prefs()) {
        if (mKept.IsRemembered(key))
            continue; // the program's memory: nothing of the player's
        const QVariant* knownText = known.Pref(key);
        if (!knownText || !knownText->isValid() || knownText->toString() != text)
            unwritten.preferences = true;
    }
    for (const auto& [game, size] : mKept.CardSizes()) {
        const qint32* knownSize = known.CardSize(game);
        if (!knownSize || *knownSize != size)
            unwritten.preferences = true;
    }
    for (const QString& game : mKept.ClearedSaveGames()) {
        const std::optional<SavedGameRow>* knownGame = known.SaveGame(game);
        if (!knownGame || knownGame->has_value())
            unwritten.savedGamesKept << game;
    }
    for (const auto& [game, stats] : mKept.AllStats()) {
        if (unwritten.savedGamesKept.contains(game))
            continue; // not counted, as its saved game says
        const StatClass* knownStats = known.Stats(game);
        if (!knownStats || mKept.StatsOver(game, *knownStats) != *knownStats)
            unwritten.statistics << game;
    }
    for (const auto& [game, deals] : mKept.AllDeals()) {
        const std::map<qint32, bool>* knownDeals = known.Deals(game);
        if (!knownDeals) {
            unwritten.winnableDeals = true;
            continue;
        }
        std::map<qint32, bool> changed = *knownDeals;
        KeptWritesClass::Apply(deals, changed);
        if (changed != *knownDeals)
            unwritten.winnableDeals = true;
    }
    if (mKept.AllQueuesEmptied())
        unwritten.winnableDeals = true;
    for (const auto& [game, queue] : mKept.Queues()) {
        const QList<qint32>* knownQueue = known.Queue(game);
        if (!knownQueue || mKept.QueueOver(game, *knownQueue) != *knownQueue)
            unwritten.winnableDeals = true;
    }
    return unwritten;
}
