/*
 * Keeps the store's memory of the file in step with it. Landed folds in the writes the file took.
 * Lost drops what is remembered of the tables the file lost, then lands again the preferences and
 * card sizes it knew. Lost has to call Settings before it clears anything, since Settings reads
 * the maps that the clears empty.
 */
#include "store/KnownRowsClass.h"

#include "platform/CardSizes.h"
#include "store/PrefKeys.h"
#include "store/StoreSchema.h"

// Statistics come from stats, not from writes, because a kept change is known only by its result.
// Deals and queues are changed only for games already remembered: a game never read gains no entry
// here.
void KnownRowsClass::Landed(const KeptWritesClass& writes, const std::map<QString, StatClass>& stats)
{
    for (const auto& [key, text] : writes.Prefs())
        mPrefs[key] = text;
    for (const auto& [game, row] : stats)
        mStats[game] = row;
    for (const auto& [game, size] : writes.CardSizes())
        mCardSizes[game] = size;
    for (const QString& game : writes.ClearedSaveGames())
        mSaveGames[game] = std::nullopt;
    // DealsOver rewrites each remembered list in place.
    for (auto& [game, deals] : mDeals)
        writes.DealsOver(game, deals);
    for (auto& [game, queue] : mQueues)
        queue = writes.QueueOver(game, queue);
}

namespace {

// A winnable list's last server ID: it says how far the list was fetched,
// and goes with the list.
bool IsListPosition(const QString& key)
{
    return key.startsWith(QLatin1String(PrefKeys::kHighestServerIDPrefix));
}

} // namespace

KeptWritesClass KnownRowsClass::Settings(const QSet<QString>& tables) const
{
    KeptWritesClass settings;
    if (tables.contains(QLatin1String(StoreSchema::kPrefs)))
        for (const auto& [key, text] : mPrefs)
            if (text.isValid() && !IsListPosition(key))
                settings.SetPref(key, text.toString());
    if (tables.contains(QLatin1String(StoreSchema::kCardSizes)))
        for (const auto& [game, size] : mCardSizes)
            if (CardSizes::IsValid(size))
                settings.SetCardSize(game, size);
    return settings;
}

void KnownRowsClass::Lost(const QSet<QString>& tables)
{
    // Built before the clears below, which empty the maps it reads.
    const KeptWritesClass settings = Settings(tables);
    const auto lost = [&tables](const char* table) { return tables.contains(QLatin1String(table)); };
    if (lost(StoreSchema::kPrefs))
        mPrefs.clear();
    if (lost(StoreSchema::kCardSizes))
        mCardSizes.clear();
    if (lost(StoreSchema::kStats))
        mStats.clear();
    if (lost(StoreSchema::kSaveGame))
        mSaveGames.clear();
    if (lost(StoreSchema::kWinnableGames)) {
        mDeals.clear();
        // How far each list was fetched went with the lists.
        for (auto& [key, text] : mPrefs)
            if (IsListPosition(key))
                text = QVariant();
    }
    if (lost(StoreSchema::kUnsyncedWinnableGames))
        mQueues.clear();
    // Lands the settings back, so these tables are known to hold exactly what Settings wrote. The
    // map is empty because no statistics landed.
    Landed(settings, {});
}
