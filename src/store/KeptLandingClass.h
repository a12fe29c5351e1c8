#pragma once

#include "store/FileReachClass.h"
#include "store/KeptWritesClass.h"
#include "store/PendingWritesClass.h"
#include "store/PrefsFileClass.h"
#include "store/StatClass.h"
#include "store/StoreReport.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <map>
#include <optional>
#include <utility>

class StoreReadsClass;

// The store's writes, and the writes it keeps for the file while the file
// cannot take them (KeptWritesClass), until they land: the one owner of
// whether a write changes anything, and of what is kept.
//
// Its changes (KeptLandingChanges.cpp) are what the store's callers ask to
// write (PrefsDatabaseClass says what each does). Each is judged against the
// file's own row, read at once, or what the run knows of it (both from the
// reads, StoreReadsClass): a change of the player's that gives a thing the
// value the file holds forgets what was kept of it, and neither waits for
// the file nor is kept; the program's own restatements and its memory of
// where things were are written only as the file takes them.
//
// Its landing (KeptLandingClass.cpp): every write is one transaction,
// committed (and so in the file) when the call returns, or rolled back whole
// on failure; on the copy in memory of a run that left its file, it is made
// there. When the file cannot take a write for a while (FileReachClass holds
// it), the write is kept under what it writes, and everything kept goes to
// the file in one transaction together with the next write that reaches it,
// by itself every couple of seconds (Try), and at the quit, which waits once
// more (LandAtQuit). A statement of a landing may wait for another program's
// lock; what is written meanwhile is kept apart and stays kept, whatever
// becomes of the landing. The reads learn from here what the file took, and
// see what is kept through a read-only view (PendingWritesClass).
class KeptLandingClass
{
public:
    // Hands the reads what is pending over the file and the leaving of a
    // file they find damaged (StoreReadsClass::FollowWrites), and the file
    // what a file removed from under the run is made again with.
    KeptLandingClass(PrefsFileClass& file, FileReachClass& reach, StoreReadsClass& reads);
    KeptLandingClass(const KeptLandingClass&) = delete;
    KeptLandingClass& operator=(const KeptLandingClass&) = delete;

    // ---- the changes (PrefsDatabaseClass's writes of the same names) -------
    // A key named twice stores its last value (not for RestatePrefs).
    bool SetPrefs(const QList<std::pair<QString, QVariant>>& prefs);
    bool RestatePrefs(const QList<std::pair<QString, QVariant>>& prefs);
    bool RememberPrefs(const QList<std::pair<QString, QVariant>>& prefs);
    bool SetStats(const QString& game, const StatClass& stat);
    // UpdateStats, and SettleGame when settle (the game's saved game is
    // deleted with it).
    bool ChangeStats(const QString& game, const KeptWritesClass::StatsChange& change, bool settle, StatClass* stored);
    bool SetSaveGame(const QString& game, const QByteArray& data, qint32 number, bool winnable, StoreReport* why);
    // size is a valid code (CardSizes::IsValid).
    bool SetCardSize(const QString& game, qint32 size);
    bool RestateCardSize(const QString& game, qint32 size, qint32 defaultSize);

    // A whole write: on the file (with what is kept) or on the copy in
    // memory; kept for the file when the file cannot take it now, and the
    // player told so (once a run). A failure is reported before the call
    // returns. True when the change is made for the run.
    bool Write(const KeptWritesClass& write);

    // ---- trying, the quit --------------------------------------------------
    // Tries to write what is kept, without waiting: true while something is
    // still kept. A damaged file still to be healed is healed first.
    bool Try();
    // The start found the file damaged (PrefsFileClass::FoundDamage) and
    // left it for a copy (error: what found it): it is healed, and the
    // player told so, or that it is healed as soon as it can be.
    void FoundDamagedAtOpening(const QSqlError& error);
    // The start: a notice of a heal that the player has not answered yet
    // (a kill came first) is told, unless this start healed the file and
    // tells its own.
    void TellOwed();
    // The player answered the notice the file holds: it is owed no more.
    void NoticeAnswered();
    // Heals a damaged file whose heal is pending, quietly: true when the run
    // is on the file (again).
    bool HealIfPending(QSqlError* error = nullptr);
    // The quit: makes a file removed from under the run again, writes what
    // is kept, waiting once more for another program's lock, then reports
    // what the file still does not hold.
    void LandAtQuit();
    // Nothing is kept any more (the run ended).
    void Clear();

    // True while the file is held (it does not take writes, or did not
    // answer within a whole wait) or writes are kept for it.
    bool HoldsWrites() const;
    // Whether writes are kept for the file.
    bool AnyKept() const { return mPending.AnyKept(); }
    // How many things the run holds over the file (kept, or on their way).
    int PendingCount() const { return mPending.Pending().Count(); }

private:
    using Statements = PrefsFileClass::Statements;
    using WaitFor = FileReachClass::WaitFor;

    // What became of a try to write what is kept (and one more write) to
    // the file.
    enum class Landing {
        Landed,   // all in the file; what is kept now was written meanwhile
        NotNow,   // the file cannot take it now (the reach says why); all is kept
        LeftFile, // the file is damaged and not even a copy of it could be made
        Refused,  // the one more write failed for a reason of its own (reported); what was
                  // kept landed, or was refused too and is lost (reported)
    };
    struct LandOptions
    {
        WaitFor wait = WaitFor::Action;
        bool keepWrite = true;     // the write is kept when the file cannot take it now; else dropped
        bool reportRefusal = true; // a refusal of `also` for a reason of its own is reported
    };

    // The same as Write for a write that changes nothing as the program
    // reads it: made only when the file takes it at once; dropped otherwise.
    bool WriteIfTakenAtOnce(const KeptWritesClass& write);
    // The same for the program's memory of where things were
    // (KeptWritesClass::RememberPref): made when the file takes it at once,
    // else kept without a word and written with the next landing; never
    // waited for.
    bool Remember(const KeptWritesClass& write);
    // Write and Remember.
    bool Make(const KeptWritesClass& write, bool remembered);
    // On the copy in memory.
    bool WriteInMemory(const KeptWritesClass& write);

    // Writes what is kept, then the write and the statements also (either
    // may be absent), to the file in one transaction; when the write or
    // also is refused for a reason of its own, what is kept is tried alone.
    // *error (when given) is the failure.
    Landing Land(const KeptWritesClass* write, const Statements* also, const LandOptions& options,
                 QSqlError* error = nullptr);
    // One transaction of Land.
    Landing LandOnce(const KeptWritesClass* write, const Statements* also, const LandOptions& options,
                     QSqlError& failure);
    // A landing found the file damaged (what was kept is in mKept): the run
    // leaves it and heals it, then lands the write and also on the healed
    // file; or keeps them until it is healed.
    Landing LandOnDamaged(const KeptWritesClass* write, const Statements* also, const LandOptions& options,
                          QSqlError& failure);
    // Every kept write, on db, inside the caller's transaction; the rows the
    // statistics changes made go to *stats.
    QSqlError WriteKept(QSqlDatabase& db, const KeptWritesClass& kept, std::map<QString, StatClass>* stats);

    // When a damaged file is found.
    enum class When { Opening, Running, Quit };
    // The file is damaged (or another program's database stands at its
    // path): the run leaves it for a copy of what can be read of it, with
    // what the run knows of the file written over that, and heals it,
    // telling the player (HealAndTell); what is kept stays kept, for the
    // healed file.
    void LeaveFile(const QSqlError& error, When when = When::Running);
    // Heals the damaged file the run left for a copy and tells the player
    // once what became of it: healed (a notice the whole file holds until it
    // is answered), healed as soon as it can be, or, once the run has healed
    // as often as it may, not healed: the run keeps to its copy.
    void HealAndTell(const QSqlError& error, When when);
    // The notice owed, on the copy a heal makes the whole file from (empty:
    // none).
    void SetOwedNotice(const QString& text);
    // Heals the damaged file the run left for a copy (PrefsFileClass::Heal):
    // why it could not be done now, or no error.
    QSqlError Heal();
    // What a heal came to: the file reached again, what is kept landing by
    // itself; or (failure: why not) held, and tried again by itself.
    void Healing(const QSqlError& failure);
    // What keeps a damaged file from being healed now.
    StoreReport::Kind WhyNotHealed(const QSqlError& failure) const;
    // What the run knows of the file, written over the copy of a damaged
    // one: it is newer than what the damaged pages gave. The winnable lists'
    // fetch positions go when the lists could not be read whole.
    QSqlError WriteKnown(QSqlDatabase& db, const QSet<QString>& unread);
    // The player's words' view of the tables that went or could not be
    // read: the settings the run knows whole are not among them.
    StoreReport::Gone GoneOf(const QSet<QString>& tables) const;
    // The file was removed from under the run, or lost the player's tables,
    // and is made whole again (PrefsFileClass::Remake): the tables it lost
    // are made with the settings the run knows of them, and the player is
    // told once they are.
    QSqlError WriteSettings(QSqlDatabase& db, const QSet<QString>& lost);
    void FileMadeAgain(const PrefsFileClass::Loss& loss);
    // What is kept that differs from what this run knows the file holds.
    StoreReport::Unwritten Unwritten() const;

    PrefsFileClass& mFile;
    FileReachClass& mReach;
    // The reads, and what the run knows of the file: what the file holds
    // judges a change, and the reads learn what the writes made of it.
    StoreReadsClass& mReads;
    // Writes the file has not taken.
    KeptWritesClass mKept;
    // Writes on their way to the file while a transaction of Land runs (a
    // statement may wait meanwhile).
    std::optional<KeptWritesClass> mOnTheWay;
    // Both, as the reads see them.
    PendingWritesClass mPending{mKept, mOnTheWay};
    // A heal's notice was told this run.
    bool mToldHeal = false;
};
