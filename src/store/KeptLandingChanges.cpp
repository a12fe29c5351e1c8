// The landing's changes: what the store's callers ask to write, and whether
// it changes anything. A change is judged against the file's own row, read at
// once (StoreReadsClass), or what the run knows of it; a change of the
// player's that gives a thing the value the file holds forgets what was kept
// of it, and neither waits for the file nor is kept.

#include "store/KeptLandingClass.h"

#include "platform/CardSizes.h"
#include "store/KnownRowsClass.h"
#include "store/PrefValues.h"
#include "store/SaveGameTable.h"
#include "store/StoreReadsClass.h"
#include "store/StoreSchema.h"

#include <map>
#include <optional>
#include <utility>

namespace {

// The last value given for each key, each key once.
std::map<QString, QVariant> LastValues(const QList<std::pair<QString, QVariant>>& prefs)
{
    std::map<QString, QVariant> values;
    for (const auto& [key, value] : prefs)
        values[key] = value;
    return values;
}

} // namespace

// ---- preferences ---------------------------------------------------------------

bool KeptLandingClass::SetPrefs(const QList<std::pair<QString, QVariant>>& prefs)
{
    KeptWritesClass write;
    for (const auto& [key, value] : LastValues(prefs)) {
        // A value the file's row holds already is no change: whatever was
        // kept of it is forgotten, and nothing waits for the file.
        if (const std::optional<QVariant> stored = mReads.FilePref(key);
            stored && PrefValues::SameAsRead(value, *stored)) {
            mKept.ForgetPref(key);
            continue;
        }
        write.SetPref(key, PrefValues::TextForm(value));
    }
    if (write.IsEmpty())
        return mFile.HasDatabase();
    return Write(write);
}

bool KeptLandingClass::RestatePrefs(const QList<std::pair<QString, QVariant>>& prefs)
{
    KeptWritesClass write;
    for (const auto& [key, value] : prefs) {
        const QVariant* known = mFile.OnFile() && !mPending.OnTheWay() ? mReads.Known().Pref(key) : nullptr;
        if (known && PrefValues::SameAsRead(value, *known) && known->toString() == PrefValues::TextForm(value))
            continue;
        if (mPending.Pending().Pref(key))
            continue; // a change of the run's is waiting for the file: it stays
        write.SetPref(key, PrefValues::TextForm(value));
    }
    if (write.IsEmpty())
        return mFile.HasDatabase();
    return WriteIfTakenAtOnce(write);
}

bool KeptLandingClass::RememberPrefs(const QList<std::pair<QString, QVariant>>& prefs)
{
    KeptWritesClass write;
    for (const auto& [key, value] : LastValues(prefs)) {
        // Judged against the file's row, or what the run knows of it when
        // it cannot be read now.
        const std::optional<QVariant> stored = mReads.FileOrKnownPref(key);
        if (stored && PrefValues::SameAsRead(value, *stored)) {
            if (mKept.IsRemembered(key))
                mKept.ForgetPref(key);
            continue;
        }
        write.RememberPref(key, PrefValues::TextForm(value));
    }
    if (write.IsEmpty())
        return mFile.HasDatabase();
    return Remember(write);
}

// ---- statistics, saved games, card sizes ------------------------------------------

bool KeptLandingClass::SetStats(const QString& game, const StatClass& stat)
{
    if (const std::optional<StatClass> stored = mReads.FileStats(game); stored && *stored == stat) {
        mKept.ForgetStats(game);
        return true;
    }
    KeptWritesClass write;
    write.SetStats(game, stat);
    return Write(write);
}

bool KeptLandingClass::ChangeStats(const QString& game, const KeptWritesClass::StatsChange& change, bool settle,
                                   StatClass* stored)
{
    KeptWritesClass write;
    write.UpdateStats(game, change);
    if (settle)
        write.ClearSaveGame(game);
    const bool made = Write(write);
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

bool KeptLandingClass::SetSaveGame(const QString& game, const QByteArray& data, qint32 number, bool winnable,
                                   StoreReport* why)
{
    using OpenStatus = PrefsFileClass::OpenStatus;
    if (data.isNull())
        return false;
    const auto failed = [this, why](StoreReport::Kind kind, const QSqlError& error) {
        if (why)
            *why = mReach.Report(kind, StoreReport::Outcome::NotMade, false, error);
        return false;
    };
    // Only the file keeps a game: a copy in memory goes with the run. A
    // damaged file is healed first, if it can be now.
    HealIfPending();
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
    const Statements save = [this, game, row, now](QSqlDatabase& db) {
        return SaveGameTable::Write(mFile, db, game, row, now);
    };
    // What is kept goes to the file with it, in one transaction. Whoever
    // saves asks the player about a refusal.
    QSqlError error;
    switch (Land(nullptr, &save, {.wait = WaitFor::Action, .reportRefusal = false}, &error)) {
    case Landing::Landed:
        mReads.SaveGameWritten(game, row);
        return true;
    case Landing::NotNow:
    case Landing::LeftFile:
        return failed(mReach.Why(), error);
    case Landing::Refused:
        break;
    }
    return failed(StoreReport::Kind::Statement, error);
}

bool KeptLandingClass::SetCardSize(const QString& game, qint32 size)
{
    if (const std::optional<qint32> stored = mReads.FileCardSize(game); stored && *stored == size) {
        mKept.ForgetCardSize(game);
        return true;
    }
    KeptWritesClass write;
    write.SetCardSize(game, size);
    return Write(write);
}

bool KeptLandingClass::RestateCardSize(const QString& game, qint32 size, qint32 defaultSize)
{
    if (mPending.Pending().CardSize(game))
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
    return WriteIfTakenAtOnce(write);
}
