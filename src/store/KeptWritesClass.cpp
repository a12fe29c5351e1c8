/*
 * Collects writes the file has not taken yet, folding repeated writes to one thing into a single
 * entry: settings by key (with the keys that are only remembered), each game's statistics as a
 * whole record and/or one composed change, card sizes, cleared saved games, each deal's kept
 * state, and each number's queue membership. Merge replays a later set's entries through the same
 * setters, so the result is what making both sets in order would make. The *Over and lookup
 * methods lay what is kept over the file's own values, which is how the run sees writes that have
 * not landed.
 */
#include "store/KeptWritesClass.h"

#include <set>

bool KeptWritesClass::IsEmpty() const
{
    return Count() == 0;
}

// Each kept entry counts once, and each emptying or won-clear flag counts one more: one setting
// plus a game with two deals and its wins cleared gives 1 + 2 + 1 = 4.
int KeptWritesClass::Count() const
{
    std::size_t count =
        mPrefs.size() + mStats.size() + mCardSizes.size() + mClearedSaveGames.size() + (mAllQueuesEmptied ? 1 : 0);
    for (const auto& [game, kept] : mDeals)
        count += kept.deals.size() + (kept.wonCleared ? 1 : 0);
    for (const auto& [game, kept] : mQueues)
        count += kept.deals.size() + (kept.emptied ? 1 : 0);
    return int(count);
}

void KeptWritesClass::Clear()
{
    *this = KeptWritesClass();
}

void KeptWritesClass::Merge(const KeptWritesClass& later)
{
    // A key keeps whichever kind its last write in `later` had.
    for (const auto& [key, text] : later.mPrefs) {
        if (later.IsRemembered(key))
            RememberPref(key, text);
        else
            SetPref(key, text);
    }
    for (const auto& [game, stats] : later.mStats) {
        // The record goes first: SetStats drops any change kept for the game, so `later`'s change
        // must be added after it.
        if (stats.record)
            SetStats(game, *stats.record);
        if (stats.change)
            UpdateStats(game, stats.change);
    }
    for (const auto& [game, size] : later.mCardSizes)
        SetCardSize(game, size);
    for (const QString& game : later.mClearedSaveGames)
        ClearSaveGame(game);
    for (const auto& [game, deals] : later.mDeals) {
        // The clear comes before the deals, since within `later` any deal kept alongside it was
        // written after it.
        if (deals.wonCleared)
            ClearDealsWon(game);
        // Each deal's state is what its calls made of it: made again by the
        // same calls.
        for (const auto& [number, deal] : deals.deals) {
            switch (deal) {
            case Deal::AddUnwon:
                AddDeals(game, {number}, false);
                break;
            case Deal::AddWon:
                AddDeals(game, {number}, true);
                break;
            case Deal::MarkWon:
                MarkDealWon(game, number);
                break;
            case Deal::MarkThenAdd:
                MarkDealWon(game, number);
                AddDeals(game, {number}, false);
                break;
            }
        }
    }
    // Emptying every queue first wipes all queue entries; `later`'s own queue entries were written
    // after its emptying, so they are replayed on top.
    if (later.mAllQueuesEmptied)
        EmptyAllQueues();
    for (const auto& [game, queue] : later.mQueues) {
        if (queue.emptied)
            EmptyQueue(game);
        for (const auto& [number, queued] : queue.deals) {
            if (queued)
                Enqueue(game, number);
            else
                Dequeue(game, {number});
        }
    }
}

void KeptWritesClass::SetPref(const QString& key, const QString& text)
{
    mPrefs[key] = text;
    // A set outranks remembering: the key stops being remembered, so Merge replays it as a set.
    mRemembered.erase(key);
}

void KeptWritesClass::RememberPref(const QString& key, const QString& text)
{
    mPrefs[key] = text;
    mRemembered.insert(key);
}

void KeptWritesClass::SetStats(const QString& game, const StatClass& record)
{
    // A whole record already holds every earlier change, so any kept change is dropped.
    mStats[game] = Stats{record, {}};
}

void KeptWritesClass::UpdateStats(const QString& game, const StatsChange& change)
{
    Stats& kept = mStats[game];
    if (!kept.change) {
        kept.change = change;
        return;
    }
    // One change that makes both, in their order.
    kept.change = [first = kept.change, change](StatClass& stat) {
        first(stat);
        change(stat);
    };
}

void KeptWritesClass::SetCardSize(const QString& game, qint32 size)
{
    mCardSizes[game] = size;
}

void KeptWritesClass::ClearSaveGame(const QString& game)
{
    mClearedSaveGames.insert(game);
}

// Traces for an unwon add: nothing kept gives AddUnwon; a kept MarkWon becomes MarkThenAdd; a won
// add always becomes AddWon.
void KeptWritesClass::AddDeals(const QString& game, const QList<qint32>& numbers, bool won)
{
    std::map<qint32, Deal>& deals = mDeals[game].deals;
    for (const qint32 number : numbers) {
        auto found = deals.find(number);
        if (won)
            deals[number] = Deal::AddWon;
        else if (found == deals.end())
            deals[number] = Deal::AddUnwon;
        else if (found->second == Deal::MarkWon)
            found->second = Deal::MarkThenAdd;
        // An earlier add stays as it was: adding again changes nothing.
    }
}

// A kept AddUnwon or MarkThenAdd becomes AddWon, because the deal is surely in the list by then; a
// second mark leaves MarkWon as it is.
void KeptWritesClass::MarkDealWon(const QString& game, qint32 number)
{
    std::map<qint32, Deal>& deals = mDeals[game].deals;
    auto found = deals.find(number);
    if (found == deals.end())
        deals[number] = Deal::MarkWon;
    else if (found->second != Deal::MarkWon)
        found->second = Deal::AddWon; // a deal added before is there: won
}

void KeptWritesClass::ClearDealsWon(const QString& game)
{
    Deals& kept = mDeals[game];
    kept.wonCleared = true;
    // Marks made before are undone; deals added before stay added, unwon.
    for (auto it = kept.deals.begin(); it != kept.deals.end();) {
        // Marks made before are undone; deals added before stay added, unwon.
        if (it->second == Deal::MarkWon) {
            it = kept.deals.erase(it);
            continue;
        }
        it->second = Deal::AddUnwon;
        ++it;
    }
}

void KeptWritesClass::Enqueue(const QString& game, qint32 number)
{
    mQueues[game].deals[number] = true;
}

void KeptWritesClass::Dequeue(const QString& game, const QList<qint32>& numbers)
{
    Queue& kept = mQueues[game];
    for (const qint32 number : numbers)
        kept.deals[number] = false;
}

// Earlier adds and removes for this game no longer matter once its queue is emptied.
void KeptWritesClass::EmptyQueue(const QString& game)
{
    Queue& kept = mQueues[game];
    kept.emptied = true;
    kept.deals.clear();
}

// Per-game entries are dropped, since the flag alone already empties every queue.
void KeptWritesClass::EmptyAllQueues()
{
    mQueues.clear();
    mAllQueuesEmptied = true;
}

std::optional<QString> KeptWritesClass::Pref(const QString& key) const
{
    const auto found = mPrefs.find(key);
    if (found == mPrefs.end())
        return std::nullopt;
    return found->second;
}

// True only when a whole record is kept, so the file's row is not needed to know the game's
// statistics.
bool KeptWritesClass::StatsWhole(const QString& game) const
{
    const auto found = mStats.find(game);
    return found != mStats.end() && found->second.record.has_value();
}

// The kept record, when there is one, replaces the file's; the kept change is then applied on top
// of that record or on a copy of the file's.
StatClass KeptWritesClass::StatsOver(const QString& game, const StatClass& file) const
{
    const auto found = mStats.find(game);
    if (found == mStats.end())
        return file;
    StatClass stat = found->second.record.value_or(file);
    if (found->second.change)
        found->second.change(stat);
    return stat;
}

std::optional<qint32> KeptWritesClass::CardSize(const QString& game) const
{
    const auto found = mCardSizes.find(game);
    if (found == mCardSizes.end())
        return std::nullopt;
    return found->second;
}

// MarkThenAdd gives true when the file already has the deal (marked won, then the add changes
// nothing) and false otherwise (the mark finds nothing, the add adds it unwon).
void KeptWritesClass::Apply(const Deals& kept, std::map<qint32, bool>& list)
{
    if (kept.wonCleared)
        for (auto& [number, won] : list)
            won = false;
    for (const auto& [number, deal] : kept.deals) {
        const auto found = list.find(number);
        switch (deal) {
        case Deal::AddUnwon:
            if (found == list.end())
                list[number] = false;
            break;
        case Deal::AddWon:
            list[number] = true;
            break;
        case Deal::MarkWon:
            if (found != list.end())
                found->second = true;
            break;
        case Deal::MarkThenAdd:
            list[number] = found != list.end();
            break;
        }
    }
}

void KeptWritesClass::DealsOver(const QString& game, std::map<qint32, bool>& list) const
{
    if (const auto found = mDeals.find(game); found != mDeals.end())
        Apply(found->second, list);
}

// The file's queue, unless it was emptied, then each kept number added or removed; the result is
// ascending and has no duplicates.
QList<qint32> KeptWritesClass::QueueOver(const QString& game, const QList<qint32>& file) const
{
    std::set<qint32> queued;
    const auto found = mQueues.find(game);
    const bool emptied = mAllQueuesEmptied || (found != mQueues.end() && found->second.emptied);
    if (!emptied)
        queued.insert(file.cbegin(), file.cend());
    if (found != mQueues.end()) {
        for (const auto& [number, present] : found->second.deals) {
            if (present)
                queued.insert(number);
            else
                queued.erase(number);
        }
    }
    return QList<qint32>(queued.cbegin(), queued.cend());
}
