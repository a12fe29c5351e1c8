#include "store/KnownRowsClass.h"

#include "platform/CardSizes.h"
#include "store/PrefKeys.h"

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

KeptWritesClass KnownRowsClass::Settings() const
{
    KeptWritesClass settings;
    for (const auto& [key, text] : mPrefs)
        if (text.isValid() && !IsListPosition(key))
            settings.SetPref(key, text.toString());
    for (const auto& [game, size] : mCardSizes)
        if (CardSizes::IsValid(size))
            settings.SetCardSize(game, size);
    return settings;
}

void KnownRowsClass::MadeAgain()
{
    const KeptWritesClass settings = Settings();
    *this = KnownRowsClass();
    Landed(settings, {});
}
