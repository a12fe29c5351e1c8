#pragma once

#include <QElapsedTimer>
#include <QMetaObject>
#include <QScopedValueRollback>
#include <QtGlobal>

#include <functional>

// How long the store may still wait for another program's lock on its file.
//
// One player action (one input handled to its end, whatever questions it
// asks on the way) has one wait of LockWait() in all, shared by every
// statement it runs, so that a run of reads and writes never waits once for
// each. An action ends when the program's own event loop has nothing more
// to do; the loops of its questions, which run inside the action, end none.
// A statement may be given less (AtMost): none while the file is held.
class WaitBudgetClass
{
public:
    WaitBudgetClass();
    ~WaitBudgetClass();
    WaitBudgetClass(const WaitBudgetClass&) = delete;
    WaitBudgetClass& operator=(const WaitBudgetClass&) = delete;

    // The wait of one action: 5 seconds. Tests shorten it.
    static int LockWait();
    static void SetLockWait(int milliseconds);

    // A new action, with its whole wait again.
    void NewAction();
    // Runs ended each time the program's own loop is idle, once the action
    // it ran has ended (so never inside a question's or notice's loop, nor
    // inside a wait).
    void SetActionEndedHandler(std::function<void()> ended) { mActionEnded = std::move(ended); }
    // Counts the actions: 1 for the first, one more for each new one.
    quint64 Action() const { return mAction; }
    // How long the action under way has waited for another program's lock.
    qint64 Spent() const { return mSpent; }

    // SQLite's busy handler calls this each time a statement finds the file
    // locked (count: how often it called before for this lock, 0 the first
    // time): counts what the statement has waited since into the action's
    // wait, and gives how much longer it may wait, within what AtMost
    // allows; 0 or less when it must give up.
    qint64 Busy(int count);

    // The statements run while the guard lives wait at most this long (and
    // never more than is left of the action's wait).
    [[nodiscard]] QScopedValueRollback<int> AtMost(int milliseconds)
    {
        return QScopedValueRollback<int>(mLimit, milliseconds);
    }
    // While a statement waits (the windows repaint meanwhile) no action
    // ends, and the store must not be called again (Waiting tells).
    [[nodiscard]] QScopedValueRollback<bool> Wait() { return QScopedValueRollback<bool>(mWaiting, true); }
    bool Waiting() const { return mWaiting; }

    // A statement that has waited a moment shows the pointer busy over the
    // program's windows (Busy does); it shows as before once the store's
    // call that waited has ended.
    void CallEnded();

private:
    void Idle();

    QElapsedTimer mStatementClock; // since the statement began to wait for this lock
    qint64 mStatementCounted = 0;  // of that, ms already counted into the action's wait
    qint64 mSpent = 0;             // ms the action under way has waited
    int mLimit = -1;               // what statements may wait now (-1: what is left of the action's wait)
    quint64 mAction = 1;
    bool mWaiting = false;
    bool mPointerBusy = false;
    QMetaObject::Connection mIdleConnection;
    std::function<void()> mActionEnded;
};
