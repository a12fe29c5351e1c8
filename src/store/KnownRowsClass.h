#pragma once

#include "store/KeptWritesClass.h"
#include "store/SavedGameRow.h"
#include "store/StatClass.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <map>
#include <optional>

// What this run last read from, or wrote to, the preferences file, thing by
// thing: the store's memory of the file. It answers a read the file cannot
// answer now (another program holds it) where the run knows the answer, and
// it tells a write that changes nothing from one that does.
//
// The reads (StoreReadsClass) hold it and alone change it: a read remembers
// what it found, and the writes (KeptLandingClass) tell the reads what the
// file took; everyone else looks it up.
//
// Every lookup returns null for a thing the run has not read or written.
class KnownRowsClass
{
public:
    // A preference's stored text; an invalid QVariant for no row.
    const QVariant* Pref(const QString& key) const { return Find(mPrefs, key); }
    void SetPref(const QString& key, const QVariant& text) { mPrefs[key] = text; }
    // A game's statistics (all zeros for no row).
    const StatClass* Stats(const QString& game) const { return Find(mStats, game); }
    void SetStats(const QString& game, const StatClass& stats) { mStats[game] = stats; }
    // A game's stored card size as read (0 for no row).
    const qint32* CardSize(const QString& game) const { return Find(mCardSizes, game); }
    void SetCardSize(const QString& game, const qint32& size) { mCardSizes[game] = size; }
    // A game's saved game; an empty optional for none.
    const std::optional<SavedGameRow>* SaveGame(const QString& game) const { return Find(mSaveGames, game); }
    void SetSaveGame(const QString& game, const std::optional<SavedGameRow>& saved) { mSaveGames[game] = saved; }
    // A game's winnable list, deal number to won.
    const std::map<qint32, bool>* Deals(const QString& game) const { return Find(mDeals, game); }
    void SetDeals(const QString& game, const std::map<qint32, bool>& deals) { mDeals[game] = deals; }
    // A game's queued deals, each once, ascending.
    const QList<qint32>* Queue(const QString& game) const { return Find(mQueues, game); }
    void SetQueue(const QString& game, const QList<qint32>& queue) { mQueues[game] = queue; }

    // Everything known, for writing it over what a damaged file gave.
    const std::map<QString, QVariant>& AllPrefs() const { return mPrefs; }
    const std::map<QString, StatClass>& AllStats() const { return mStats; }
    const std::map<QString, qint32>& AllCardSizes() const { return mCardSizes; }
    const std::map<QString, std::optional<SavedGameRow>>& AllSaveGames() const { return mSaveGames; }
    const std::map<QString, std::map<qint32, bool>>& AllDeals() const { return mDeals; }
    const std::map<QString, QList<qint32>>& AllQueues() const { return mQueues; }
    // The run read every preference and card size of the file (at the
    // start): the settings it knows are all the file held.
    bool SettingsWhole() const { return mSettingsWhole; }
    void SetSettingsWhole() { mSettingsWhole = true; }

    // The file took these writes: what it now holds. `stats` are the rows
    // the writes of statistics left (a change is known only by its result).
    void Landed(const KeptWritesClass& writes, const std::map<QString, StatClass>& stats);
    // The run left the file: nothing more is known of it.
    void Clear() { *this = KnownRowsClass(); }

    // What a file that lost these tables (removed from under the run, or
    // emptied: all of the player's tables) is made whole again with: of
    // those tables, the preferences and card sizes the run knows (the
    // settings the player had), written by WriteSettings, but for the
    // winnable lists' last server IDs, which go with the lists. Lost: that
    // is all those tables hold now.
    KeptWritesClass Settings(const QSet<QString>& tables) const;
    void Lost(const QSet<QString>& tables);

private:
    template <typename Map>
    static const typename Map::mapped_type* Find(const Map& map, const QString& key)
    {
        const auto found = map.find(key);
        return found == map.end() ? nullptr : &found->second;
    }

    std::map<QString, QVariant> mPrefs;
    std::map<QString, StatClass> mStats;
    std::map<QString, qint32> mCardSizes;
    std::map<QString, std::optional<SavedGameRow>> mSaveGames;
    std::map<QString, std::map<qint32, bool>> mDeals;
    std::map<QString, QList<qint32>> mQueues;
    bool mSettingsWhole = false;
};
