#pragma once

#include "store/PrefsFileClass.h"
#include "store/StoreReport.h"

#include <QList>
#include <QObject>
#include <QScopedValueRollback>
#include <QSqlError>

#include <functional>
#include <memory>

class QTimer;

// Whether the preferences file can be reached, and what the player hears of
// it: the one owner of both. The store's other parts run the statements;
// they ask this class how long a statement may wait and to open the
// connection again, report here what became of their statements, and this
// class decides what the player is told.
//
// The file is in one of three states:
//  - Reachable: a statement waits for another program's lock as long as is
//    left of the action's wait (WaitBudgetClass). A lock that lets go
//    within the wait is nothing to tell.
//  - Held: a whole wait ran out, or the file refused a write for a reason
//    that passes (read-only, full, a folder that cannot be opened): later
//    statements try once without waiting, writes are kept, and the file is
//    tried about every two seconds (the store's Try) until it takes what is
//    kept, when it is Reachable again.
//  - Lost: the run gave the file up (it is damaged and the run is on a copy
//    in memory, none could be made, or the run ended). Nothing tries it any
//    more.
//
// What the player hears, from one record of what they were told:
//  - once a run: when the first whole wait for another program's lock runs
//    out, whatever waited (a read too), that until it lets go what cannot
//    be read shows blank and changes are kept; else, when a change is
//    first kept, that it is and is written when the file lets it;
//  - what could not be written, once, at the end;
//  - that what they asked for could not be done without the file, or that a
//    statement failed, once an action;
//  - the start's problems that end the run, make it work on a copy, or
//    keep it from reading the file at all (a folder that cannot be opened).
// Nothing is told of a view that cannot be read now (it shows nothing and
// fills in by itself once the file can be read) once the file is held, nor
// of a file that cannot take writes while nothing has changed, nor of the
// program's own memory (PrefsDatabaseClass::RememberPrefs). A notice still
// to be shown that would no longer be true (the file took what was kept, the
// run ended) is not shown. An action hears one notice at most. A notice only
// informs, so it is shown once the action has ended,
// from the program's own loop (posted to it; a question's loop or a wait
// leaves it for the next time the loop is idle): no caller of the store
// finds windows gone under it after a store call. The start and the end,
// where no loop runs, show theirs at once (DeliverNow).
class FileReachClass
{
public:
    enum class State { Reachable, Held, Lost };
    using Problem = PrefsFileClass::Problem;
    using ReportHandler = std::function<void(const StoreReport&)>;

    // How long a statement waits for another program's lock.
    enum class WaitFor {
        Action,  // what is left of the action's wait; nothing while the file is held
        Nothing, // no wait: the file takes it at once, or not now
        Quit,    // what is left of the action's wait even while the file is held: the quit's one wait
    };

    explicit FileReachClass(PrefsFileClass& file);
    ~FileReachClass();
    FileReachClass(const FileReachClass&) = delete;
    FileReachClass& operator=(const FileReachClass&) = delete;

    // What tries the file while it is held, while writes are kept or while
    // views wait for it: true while there is more to try.
    void SetTry(std::function<bool()> tryFile) { mTry = std::move(tryFile); }
    // Runs once every notice queued is shown (the store passes on a quit it
    // held back meanwhile).
    void SetAfterNotices(std::function<void()> after) { mAfterNotices = std::move(after); }
    // Runs once the player has answered a notice the file holds until then
    // (StoreReport::owed): not for one a logout or a signal answered.
    void SetAnswered(std::function<void(const StoreReport&)> answered) { mAnswered = std::move(answered); }

    // ---- the state ---------------------------------------------------------
    bool IsHeld() const { return mState == State::Held; }
    // Held or Lost: what keeps the file from taking writes (Lost on a copy:
    // why the run is on it).
    StoreReport::Kind Why() const { return mWhy; }

    // The file cannot be reached for why (a whole wait ran out, or the file
    // refused a write for a reason that passes).
    void Hold(StoreReport::Kind why);
    // The file answered whole again (it took what was kept): statements
    // wait again, and the views that could not read fill again.
    void Reached();
    // The run gave the file up: the run ended, or it goes on with a copy in
    // memory for why.
    void Lose();
    void Lose(StoreReport::Kind why);
    // Tries the file about every two seconds until Try says there is
    // nothing more to try.
    void Watch();

    // ---- reaching the file -------------------------------------------------
    // The file can take statements: a connection closed, or one that a file
    // not taking writes needs anew (SQLite keeps a file it opened for
    // reading only so), is opened again. What keeps it from being opened,
    // or None; *error (when given) is SQLite's failure to open it.
    Problem Reach(bool forWriting, QSqlError* error = nullptr);
    // Whether a connection that could not be opened again is to be tried
    // now: once an action.
    bool TryConnectionNow();
    // A statement given wait met problem: the file is held, unless a
    // statement that was not to wait met a lock (which may pass at any
    // moment: only a whole wait that ran out holds the file).
    void HoldFor(Problem problem, WaitFor wait);
    // What WaitBudgetClass::AtMost allows a statement given wait now: what
    // is left of the action's wait (-1), or nothing.
    int WaitLimit(WaitFor wait) const;
    // With nothing kept for it: a file held by another program's lock is
    // Reachable again once it takes a write at once.
    void TryLetGo();

    // ---- calls into the store ----------------------------------------------
    // One call into the store, from its start to its end: what it found is
    // told once the outermost call is done with it.
    class Call
    {
    public:
        explicit Call(FileReachClass& reach) : mReach(reach) { ++mReach.mDepth; }
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        FileReachClass& mReach;
    };
    bool InCall() const { return mDepth > 0; }

    // ---- views that could not read -----------------------------------------
    // A view's read went unanswered: it shows nothing for now.
    void Unanswered();
    bool ReadsUnanswered() const { return mUnanswered; }
    // The file answered a read: the views that waited fill again (once the
    // store is done with what it does now).
    void Answered();
    static void SetReadableAgainHandler(std::function<void()> handler);
    // The file was removed from under the run, or lost the player's tables,
    // and was made whole again: the player is told (report: what it lost),
    // and the views fill again from it.
    void MadeAgain(const StoreReport& report);
    // A damaged file was healed: the run is on the file again, and the
    // views fill again from it.
    void Healed();

    // ---- what the player hears ---------------------------------------------
    static void SetReportHandler(ReportHandler handler);
    // A report on this file: SQLite's code and text from error.
    StoreReport Report(StoreReport::Kind kind, StoreReport::Outcome outcome, bool atOpening = false,
                       const QSqlError& error = QSqlError()) const;
    // Decides whether the player hears of report, and queues it if so.
    void Tell(const StoreReport& report);
    // While the guard lives, reads that fail are not told (when quiet):
    // their caller copes with them.
    [[nodiscard]] QScopedValueRollback<bool> QuietReads(bool quiet = true)
    {
        return QScopedValueRollback<bool>(mQuietReads, mQuietReads || quiet);
    }
    // Shows every queued notice now and waits for its answer (the start, and
    // the end: the quit's notice is answered before the program ends).
    void DeliverNow();
    // The same for the notices the file holds until they are answered
    // (StoreReport::owed) alone: the quit shows them while the file is still
    // open, so that an answer reaches the file.
    void DeliverOwedNow();

private:
    // What the player has been told that the file does not hold.
    enum class Heard { Nothing, Kept, Lost };
    struct Told
    {
        Heard changes = Heard::Nothing;
        quint64 action = 0; // the action of the last notice
    };

    StoreReport* Queued(StoreReport::Outcome outcome);
    bool Dequeue(StoreReport::Outcome outcome);
    // The outermost call into the store is done.
    void CallDone();
    void PostDelivery();
    void FillViewsAgain();
    void DeliverIfIdle();
    void Deliver();
    void TryFile();

    PrefsFileClass& mFile;
    WaitBudgetClass& mBudget;
    State mState = State::Reachable;
    StoreReport::Kind mWhy = StoreReport::Kind::Locked;
    int mDepth = 0;               // calls into the store under way
    quint64 mConnectionTried = 0; // the action in which a closed connection was last tried again
    bool mUnanswered = false;     // a view's read went unanswered and waits for the file
    bool mQuietReads = false;     // a read that fails is not told: its caller copes
    Told mTold;
    QList<StoreReport> mQueue; // notices to show once the action has ended
    bool mPosted = false;      // a delivery is posted to the event loop
    bool mDelivering = false;
    std::function<bool()> mTry;
    std::function<void()> mAfterNotices;
    std::function<void(const StoreReport&)> mAnswered;
    // The owner of what is posted and of the timer: whatever is posted goes
    // with it.
    std::unique_ptr<QObject> mContext;
    std::unique_ptr<QTimer> mTimer;
};
