#include "store/KnownRowsClass.h"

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
