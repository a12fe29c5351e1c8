#include "store/FileReachClass.h"

#include "store/WaitBudgetClass.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// A held file is tried this often, and so is a file views wait for.
constexpr int kTryEveryMs = 2000;

FileReachClass::ReportHandler gReportHandler;
std::function<void()> gReadableAgainHandler;

void Show(const StoreReport& report)
{
    if (gReportHandler) {
        gReportHandler(report);
        return;
    }
    qWarning("Preferences file %s: problem %d, outcome %d (%s %s)", qUtf8Printable(report.file), int(report.kind),
             int(report.outcome), qUtf8Printable(report.code), qUtf8Printable(report.text));
}

} // namespace

FileReachClass::FileReachClass(WaitBudgetClass& budget) : mBudget(budget), mContext(std::make_unique<QObject>())
{
    mBudget.SetActionEndedHandler([this] {
        if (!mQueue.isEmpty())
            PostDelivery();
    });
}

FileReachClass::~FileReachClass()
{
    mBudget.SetActionEndedHandler({});
}

// ---- the state ---------------------------------------------------------------

void FileReachClass::Hold(StoreReport::Kind why)
{
    if (mState == State::Lost)
        return;
    mState = State::Held;
    mWhy = why;
    Watch();
}

void FileReachClass::Reached()
{
    if (mState == State::Lost)
        return;
    mState = State::Reachable;
    // A notice of kept changes that has not been shown yet would be stale:
    // they are in the file.
    if (mTold.changes == Heard::Kept && Dequeue(StoreReport::Outcome::KeptForLater))
        mTold.changes = Heard::Nothing;
    Answered();
}

void FileReachClass::Lose()
{
    mState = State::Lost;
    mUnanswered = false;
    if (mTimer)
        mTimer->stop();
}

void FileReachClass::Watch()
{
    if (mState == State::Lost || !QCoreApplication::instance())
        return;
    if (!mTimer) {
        mTimer = std::make_unique<QTimer>();
        mTimer->setInterval(kTryEveryMs);
        QObject::connect(mTimer.get(), &QTimer::timeout, mContext.get(), [this] { TryFile(); });
    }
    if (!mTimer->isActive())
        mTimer->start();
}

void FileReachClass::TryFile()
{
    if (!mTry || !mTry())
        mTimer->stop();
}

// ---- views that could not read -------------------------------------------------

void FileReachClass::Unanswered()
{
    mUnanswered = true;
    Watch();
}

void FileReachClass::Answered()
{
    if (!std::exchange(mUnanswered, false))
        return;
    // The views fill again once the store is done with what it does now.
    if (gReadableAgainHandler && QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            if (gReadableAgainHandler)
                gReadableAgainHandler();
        });
}

void FileReachClass::SetReadableAgainHandler(std::function<void()> handler)
{
    gReadableAgainHandler = std::move(handler);
}

// ---- what the player hears -------------------------------------------------------

void FileReachClass::SetReportHandler(ReportHandler handler)
{
    gReportHandler = std::move(handler);
}

void FileReachClass::Tell(const StoreReport& report)
{
    using Outcome = StoreReport::Outcome;
    const quint64 action = mBudget.Action();
    const bool toldInAction = !report.atOpening && mTold.action == action;
    switch (report.outcome) {
    case Outcome::Quit:
    case Outcome::NotKept:
        break;
    case Outcome::KeptForLater:
        // Once a run, as the first change is kept. An action that has its
        // notice already says it there when that notice is still to come
        // and is about a read that could not be done.
        if (mTold.changes != Heard::Nothing)
            return;
        if (toldInAction) {
            if (StoreReport* read = Queued(Outcome::NotRead)) {
                read->changesKept = true;
                mTold.changes = Heard::Kept;
            }
            return;
        }
        mTold.changes = Heard::Kept;
        break;
    case Outcome::Lost:
        // Once, at the end; it says all there is to say of what the
        // file does not hold.
        if (mTold.changes == Heard::Lost)
            return;
        mTold.changes = Heard::Lost;
        Dequeue(Outcome::KeptForLater);
        Dequeue(Outcome::NotRead);
        break;
    case Outcome::NotRead:
        // What the player asked for could not be done: that comes before a
        // notice of kept changes of the same action, and says it too.
        if (toldInAction) {
            if (StoreReport* kept = Queued(Outcome::KeptForLater)) {
                *kept = report;
                kept->changesKept = true;
            }
            return;
        }
        break;
    case Outcome::NotMade:
        if (toldInAction)
            return;
        break;
    }
    if (!report.atOpening)
        mTold.action = action;
    mQueue.append(report);
}

StoreReport* FileReachClass::Queued(StoreReport::Outcome outcome)
{
    const auto found = std::find_if(mQueue.begin(), mQueue.end(),
                                    [outcome](const StoreReport& report) { return report.outcome == outcome; });
    return found == mQueue.end() ? nullptr : &*found;
}

bool FileReachClass::Dequeue(StoreReport::Outcome outcome)
{
    return mQueue.removeIf([outcome](const StoreReport& report) { return report.outcome == outcome; }) > 0;
}

void FileReachClass::CallDone()
{
    if (!mQueue.isEmpty())
        PostDelivery();
    else if (mAfterNotices)
        mAfterNotices();
}

void FileReachClass::DeliverNow()
{
    Deliver();
}

void FileReachClass::PostDelivery()
{
    if (!QCoreApplication::instance()) {
        Deliver();
        return;
    }
    if (mPosted)
        return;
    mPosted = true;
    QMetaObject::invokeMethod(
        mContext.get(), [this] { DeliverIfIdle(); }, Qt::QueuedConnection);
}

void FileReachClass::DeliverIfIdle()
{
    mPosted = false;
    // Only the program's own loop, once the action is done: not inside a
    // question's loop, nor while a statement waits (a later idle loop
    // posts again).
    if (mBudget.Waiting() || QThread::currentThread()->loopLevel() > 1)
        return;
    Deliver();
}

void FileReachClass::Deliver()
{
    if (mDelivering)
        return;
    mDelivering = true;
    // A notice's loop may end the program, and the store with it.
    const QPointer<QObject> alive(mContext.get());
    while (!mQueue.isEmpty()) {
        Show(mQueue.takeFirst());
        if (!alive)
            return;
    }
    mDelivering = false;
    if (mAfterNotices)
        mAfterNotices();
}
