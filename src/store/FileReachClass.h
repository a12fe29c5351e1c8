#pragma once

#include "store/StoreReport.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class QTimer;
class WaitBudgetClass;

// Whether the preferences file can be reached, and what the player hears of
// it: the one owner of both. PrefsDatabaseClass keeps the tables, runs the
// statements and asks this class how long they may wait; it reports here
// what became of them, and this class decides what the player is told.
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
//  - Lost: the run gave the file up (it is damaged, or the run ended with
//    changes it could not write). Nothing tries it any more.
//
// What the player hears, from one record of what they were told:
//  - that their changes are kept and written when the file lets them, once
//    a run, when a change is first kept;
//  - what could not be written, once, at the end;
//  - that what they asked for could not be done without the file, or that a
//    statement failed, once an action;
//  - the start's problems that end the run or make it work on a copy.
// Nothing is told of a view that cannot be read now (it shows nothing and
// fills in by itself once the file can be read), nor of a file that cannot
// take writes while nothing has changed. An action hears one notice at
// most. A notice only informs, so it is shown once the action has ended,
// from the program's own loop (posted to it; a question's loop or a wait
// leaves it for the next time the loop is idle): no caller of the store
// finds windows gone under it after a store call. The start and the end,
// where no loop runs, show theirs at once (DeliverNow).
class FileReachClass
{
public:
    enum class State { Reachable, Held, Lost };
    using ReportHandler = std::function<void(const StoreReport&)>;

    explicit FileReachClass(WaitBudgetClass& budget);
    ~FileReachClass();
    FileReachClass(const FileReachClass&) = delete;
    FileReachClass& operator=(const FileReachClass&) = delete;

    // What tries the file while it is held, while writes are kept or while
    // views wait for it: true while there is more to try.
    void SetTry(std::function<bool()> tryFile) { mTry = std::move(tryFile); }
    // Runs once every notice queued is shown (the store passes on a quit it
    // held back meanwhile).
    void SetAfterNotices(std::function<void()> after) { mAfterNotices = std::move(after); }

    // ---- the state ---------------------------------------------------------
    bool IsHeld() const { return mState == State::Held; }
    // Held or Lost: what keeps the file from taking writes.
    StoreReport::Kind Why() const { return mWhy; }
    // How long a statement may wait for a lock now, for WaitBudgetClass's
    // AtMost: what is left of the action's wait (-1), nothing while held.
    int StatementWait() const { return IsHeld() ? 0 : -1; }

    // The file cannot be reached for why (a whole wait ran out, or the file
    // refused a write for a reason that passes).
    void Hold(StoreReport::Kind why);
    // The file answered whole again (it took what was kept): statements
    // wait again, and the views that could not read fill again.
    void Reached();
    // The run gave the file up.
    void Lose();
    // Tries the file about every two seconds until Try says there is
    // nothing more to try.
    void Watch();

    // ---- views that could not read -----------------------------------------
    // A view's read went unanswered: it shows nothing for now.
    void Unanswered();
    bool ReadsUnanswered() const { return mUnanswered; }
    // The file answered a read: the views that waited fill again (once the
    // store is done with what it does now).
    void Answered();
    static void SetReadableAgainHandler(std::function<void()> handler);

    // ---- what the player hears ---------------------------------------------
    static void SetReportHandler(ReportHandler handler);
    // Decides whether the player hears of report, and queues it if so.
    void Tell(const StoreReport& report);
    // The outermost call into the store is done.
    void CallDone();
    // Shows every queued notice now and waits for its answer (the end: the
    // quit's notice is answered before the program ends).
    void DeliverNow();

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
    void PostDelivery();
    void DeliverIfIdle();
    void Deliver();
    void TryFile();

    WaitBudgetClass& mBudget;
    State mState = State::Reachable;
    StoreReport::Kind mWhy = StoreReport::Kind::Locked;
    bool mUnanswered = false; // a view's read went unanswered and waits for the file
    Told mTold;
    QList<StoreReport> mQueue; // notices to show once the action has ended
    bool mPosted = false;      // a delivery is posted to the event loop
    bool mDelivering = false;
    std::function<bool()> mTry;
    std::function<void()> mAfterNotices;
    // The owner of what is posted and of the timer: whatever is posted goes
    // with it.
    std::unique_ptr<QObject> mContext;
    std::unique_ptr<QTimer> mTimer;
};
