#include "store/WaitBudgetClass.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <algorithm>

namespace {

int gLockWait = 5000;

} // namespace

WaitBudgetClass::WaitBudgetClass()
{
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        mIdleConnection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { Idle(); });
}

WaitBudgetClass::~WaitBudgetClass()
{
    QObject::disconnect(mIdleConnection);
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
    qint64 left = gLockWait - mSpent;
    if (mLimit >= 0)
        left = std::min<qint64>(left, mLimit - waited);
    return left;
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
