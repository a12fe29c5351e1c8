#pragma once

#include "store/FileReachClass.h"
#include "store/KnownRowsClass.h"
#include "store/SavedGameRow.h"
#include "store/StatClass.h"
#include "store/StoreRead.h"

#include <QList>
#include <QSet>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>

class PendingWritesClass;
class PrefsFileClass;

// The store's reads, with what the run knows of the file: each answers what
// the run holds, that is what the file holds (or the run last read from it
// or wrote to it, KnownRowsClass, when the file cannot be read now) with
// what is kept for the file over it (PendingWritesClass). A read neither the
// file nor that memory can answer is not made: it answers Unread, never an
// empty result taken for the file's, and the views that could not read are
// filled again once the file can be read (FileReachClass).
//
// The one owner of what the run knows of the file: a read remembers what it
// found, and the writes (KeptLandingClass) say here what they made of the
// file.
class StoreReadsClass
{
public:
    StoreReadsClass(PrefsFileClass& file, FileReachClass& reach);
    StoreReadsClass(const StoreReadsClass&) = delete;
    StoreReadsClass& operator=(const StoreReadsClass&) = delete;

    // What the reads take of the writes, which the landing (KeptLandingClass)
    // hands over as it is made: what the run holds over the file, and what
    // becomes of a file a read finds damaged (the run leaves it for a copy
    // in memory).
    using LeaveFile = std::function<void(const QSqlError&)>;
    void FollowWrites(const PendingWritesClass& pending, LeaveFile leaveFile);

    // The key's value as the run holds it; an invalid QVariant for no row.
    StoreRead<QVariant> Pref(const QString& key);
    // The game's statistics; all zeros when it has none.
    StoreRead<StatClass> Stats(const QString& game);
    // The game's saved game; std::nullopt when it has none. One that cannot
    // be read is told: what the player asked for cannot be done.
    StoreRead<std::optional<SavedGameRow>> SaveGame(const QString& game);
    // The game's card size code 1-3, or 0 for none (or one of no size).
    StoreRead<qint32> CardSize(const QString& game);
    // The game's upload queue, each deal once, ascending.
    StoreRead<QList<qint32>> Queue(const QString& game);
    // The game's winnable list, deal number to won.
    StoreRead<std::map<qint32, bool>> Deals(const QString& game);

    // What the file's own row holds, read at once: nullopt when it cannot be
    // read now, or while writes are on their way to it. The judge of whether
    // a write changes anything. A key with no row reads as an invalid
    // QVariant, a card size with none as 0; statistics with none read as
    // nullopt (a clear makes their row of zeros).
    std::optional<QVariant> FilePref(const QString& key);
    std::optional<StatClass> FileStats(const QString& game);
    std::optional<qint32> FileCardSize(const QString& game);
    // The same, or when it cannot be read now, what the run knows of it
    // (unless writes are on their way to it); nullopt when neither.
    std::optional<QVariant> FileOrKnownPref(const QString& key);
    std::optional<qint32> FileOrKnownCardSize(const QString& game);

    // ---- what the run knows of the file ------------------------------------
    const KnownRowsClass& Known() const { return mKnown; }
    // The file took these writes; `stats` are the rows the statistics
    // changes left (KnownRowsClass::Landed).
    void Landed(const KeptWritesClass& writes, const std::map<QString, StatClass>& stats)
    {
        mKnown.Landed(writes, stats);
    }
    // The file holds this saved game now.
    void SaveGameWritten(const QString& game, const SavedGameRow& row) { mKnown.SetSaveGame(game, row); }
    // The run left the file: nothing more is known of it.
    void FileLeft() { mKnown.Clear(); }
    // The file lost these tables and was made whole again: they hold the
    // settings the run knew (KnownRowsClass::Lost).
    void FileLost(const QSet<QString>& tables) { mKnown.Lost(tables); }

    // Reads the file once, without waiting, while views wait for it: they
    // fill again once it answers.
    void TryUnanswered();
    // Reads every preference and card size of the file, without waiting,
    // quietly: the run knows them all from then on, so that a file that
    // loses them (or is damaged) is made whole again with every one.
    void ReadSettings();

    // One table's row of a thing (a key, a game): how it is read, and how
    // the run remembers it.
    template <typename T>
    struct Row
    {
        QSqlError (*read)(PrefsFileClass&, const QString&, T&);
        void (KnownRowsClass::*remember)(const QString&, const T&);
        const T* (KnownRowsClass::*recall)(const QString&) const;
    };

private:
    using WaitFor = FileReachClass::WaitFor;

    // How a read of the file went.
    enum class Reach {
        Read,       // the file (or the copy) answered; without a database nothing ran
        OutOfReach, // the file cannot be read now (another program holds it past the wait)
        Refused,    // the statement failed for a reason of its own (reported)
    };
    // Who waits for a read that went unanswered.
    enum class Need {
        View,   // a view: it shows nothing, and fills in once the file can be read
        Action, // what the player asked for cannot be done without it: told at once
    };

    // Runs read on the file (or the copy); a damaged file is left for a copy
    // and read again there; a statement failing for a reason of its own is
    // reported. Without a database read does not run.
    Reach ReadFile(const std::function<QSqlError()>& read, WaitFor wait = WaitFor::Action);
    // The file is damaged (error found it): left for a copy, healed, and
    // read there.
    Reach ReadFromCopy(const std::function<QSqlError()>& read, const QSqlError& error);
    // The row as the file holds it, remembered; nullopt when it cannot be
    // read (reach says how the read went).
    template <typename T>
    std::optional<T> FromFile(const Row<T>& row, const QString& name, Reach& reach, WaitFor wait);
    // The row as the file holds it, else as the run knows it (for an
    // action only while the file is out of reach); Unread when neither.
    template <typename T>
    StoreRead<T> Answer(const Row<T>& row, const QString& name, Need need = Need::View);
    // Whether the file's own row can be read to judge a write: the run is
    // on the file and nothing is on its way to it.
    bool RowCanShowNow() const;
    // The file's own row, read at once and quietly; nullopt when it cannot
    // be read now.
    template <typename T>
    std::optional<T> FileRow(const Row<T>& row, const QString& name);
    template <typename T>
    std::optional<T> FileOrKnownRow(const Row<T>& row, const QString& name);
    // A read that went so reached neither the file nor what the run knows
    // of it: a view fills again once the file can be read; a read the
    // player's action needs is told.
    void Unanswered(Reach reach, Need need);

    PrefsFileClass& mFile;
    FileReachClass& mReach;
    // What this run last read from or wrote to the file.
    KnownRowsClass mKnown;
    // The landing's, from FollowWrites on.
    const PendingWritesClass* mPending = nullptr;
    LeaveFile mLeaveFile;
};
