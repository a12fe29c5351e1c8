#include "store/WaitBudgetClass.h"

#include "platform/Mouse.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {

int gLockWait = 5000;
// A statement that has waited this long shows the pointer busy: a lock that
// lets go at once changes nothing on the screen.
constexpr qint64 kBusyPointerAfterMs = 100;

} // namespace

WaitBudgetClass::WaitBudgetClass()
{
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        mIdleConnection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { Idle(); });
}

WaitBudgetClass::~WaitBudgetClass()
{
    QObject::disconnect(mIdleConnection);
    CallEnded();
}

int WaitBudgetClass::LockWait()
{
    return gLockWait;
}

void WaitBudgetClass::SetLockWait(int milliseconds)
{
    gLockWait = std::max(0, milliseconds);
}

void WaitBudgetClass::NewAction()
{
    if (mWaiting)
        return;
    mSpent = 0;
    ++mAction;
}

qint64 WaitBudgetClass::Busy(int count)
{
    if (count == 0 || !mStatementClock.isValid()) {
        mStatementClock.start();
        mStatementCounted = 0;
    }
    const qint64 waited = mStatementClock.elapsed();
    mSpent += waited - mStatementCounted;
    mStatementCounted = waited;
    if (waited >= kBusyPointerAfterMs && !std::exchange(mPointerBusy, true))
        Platform::ShowBusyPointer(true);
    qint64 left = gLockWait - mSpent;
    if (mLimit >= 0)
        left = std::min<qint64>(left, mLimit - waited);
    return left;
}

void WaitBudgetClass::CallEnded()
{
    if (std::exchange(mPointerBusy, false))
        Platform::ShowBusyPointer(false);
}

void WaitBudgetClass::Idle()
{
    // The program's own loop (level 1; 0 before it runs) is idle: the
    // action is done. A question's loop is one level deeper, inside the
    // action that asks it.
    if (mWaiting || QThread::currentThread()->loopLevel() > 1)
        return;
    NewAction();
    if (mActionEnded)
        mActionEnded();
}
