#pragma once

#include "store/StatClass.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>

// The writes the preferences file could not take yet, kept for it by the
// store. Each is kept under what it writes: a preference by its name, a
// game's statistics, its card size, the deletion of its saved game, a deal
// of its winnable list, a deal of its upload queue. A later write of the
// same thing replaces the earlier one, so there are never more entries than
// things written, however long the file stays out of reach.
//
// Readers see these first, then the file: each view below takes what the
// file holds and gives what the run holds. The store writes them all to the
// file in one transaction once it takes writes again (in the order of the
// accessors: a game's whole-list changes before its single deals).
class KeptWritesClass
{
public:
    using StatsChange = std::function<void(StatClass&)>;

    // A game's statistics: replaced by a whole record (SetStats), then
    // changed; without a record, the changes apply to the file's row when
    // they land.
    struct Stats
    {
        std::optional<StatClass> record;
        StatsChange change; // empty: none
    };

    // What the run did to one deal of a game's winnable list.
    enum class Deal {
        AddUnwon,    // added unwon unless the list has it (it keeps its state then)
        AddWon,      // added won, or marked won when the list has it
        MarkWon,     // marked won when the list has it
        MarkThenAdd, // marked won when the list has it, else added unwon
    };
    struct Deals
    {
        bool wonCleared = false; // every deal of the list marked unwon first
        std::map<qint32, Deal> deals;
    };

    // A game's upload queue.
    struct Queue
    {
        bool emptied = false;         // every queued deal deleted first
        std::map<qint32, bool> deals; // queued (true) or deleted (false)
    };

    bool IsEmpty() const;
    // How many things are kept: never more than were written.
    int Count() const;
    void Clear();
    // Makes the later writes over these, as if each had been made here
    // after them.
    void Merge(const KeptWritesClass& later);

    // Forgets what is kept of one preference, card size or record of
    // statistics: a later write gave it back the value the file holds.
    void ForgetPref(const QString& key)
    {
        mPrefs.erase(key);
        mRemembered.erase(key);
    }
    void ForgetCardSize(const QString& game) { mCardSizes.erase(game); }
    void ForgetStats(const QString& game) { mStats.erase(game); }

    // ---- writes ---------------------------------------------------------------
    void SetPref(const QString& key, const QString& text);
    // A preference that is the program's memory of where things were (a
    // window's place, the last game chosen), not a change of the player's:
    // it is written with the rest, but nothing waits for it and nobody is
    // told of it.
    void RememberPref(const QString& key, const QString& text);
    void SetStats(const QString& game, const StatClass& record);
    // change must own what it uses: it may run long after the call.
    void UpdateStats(const QString& game, const StatsChange& change);
    void SetCardSize(const QString& game, qint32 size);
    void ClearSaveGame(const QString& game);
    void AddDeals(const QString& game, const QList<qint32>& numbers, bool won);
    void MarkDealWon(const QString& game, qint32 number);
    void ClearDealsWon(const QString& game);
    void Enqueue(const QString& game, qint32 number);
    void Dequeue(const QString& game, const QList<qint32>& numbers);
    void EmptyQueue(const QString& game);
    // Empties every game's queue: the games not named here too.
    void EmptyAllQueues();

    // ---- what is kept ---------------------------------------------------------
    const std::map<QString, QString>& Prefs() const { return mPrefs; }
    const std::map<QString, Stats>& AllStats() const { return mStats; }
    const std::map<QString, qint32>& CardSizes() const { return mCardSizes; }
    const std::set<QString>& ClearedSaveGames() const { return mClearedSaveGames; }
    const std::map<QString, Deals>& AllDeals() const { return mDeals; }
    const std::map<QString, Queue>& Queues() const { return mQueues; }
    bool AllQueuesEmptied() const { return mAllQueuesEmptied; }
    bool IsRemembered(const QString& key) const { return mRemembered.count(key) > 0; }
    // True when all that is kept is the program's memory (RememberPref).
    bool OnlyRemembered() const { return Count() == int(mRemembered.size()); }

    // ---- views: what the run holds over what the file holds -------------------
    std::optional<QString> Pref(const QString& key) const;
    // True when the game's statistics need no read of the file.
    bool StatsWhole(const QString& game) const;
    StatClass StatsOver(const QString& game, const StatClass& file) const;
    std::optional<qint32> CardSize(const QString& game) const;
    bool SaveGameCleared(const QString& game) const { return mClearedSaveGames.count(game) > 0; }
    // The game's winnable list, deal number to won, as the file holds it,
    // changed into what the run holds.
    void DealsOver(const QString& game, std::map<qint32, bool>& list) const;
    // The game's queued deals as the file holds them, changed into what the
    // run holds: each deal once, ascending.
    QList<qint32> QueueOver(const QString& game, const QList<qint32>& file) const;

    // Applies one game's kept list changes to a list (the file's rows, as
    // number to won).
    static void Apply(const Deals& kept, std::map<qint32, bool>& list);

private:
    std::map<QString, QString> mPrefs;
    std::set<QString> mRemembered; // of mPrefs, those RememberPref kept
    std::map<QString, Stats> mStats;
    std::map<QString, qint32> mCardSizes;
    std::set<QString> mClearedSaveGames;
    std::map<QString, Deals> mDeals;
    std::map<QString, Queue> mQueues;
    bool mAllQueuesEmptied = false;
};
