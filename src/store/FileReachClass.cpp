#include "store/FileReachClass.h"

#include "platform/Termination.h"

#include "store/StoreLog.h"
#include "store/StoreSchema.h"

#include "store/WaitBudgetClass.h"

#include <QCoreApplication>
#include <QFileInfo>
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

// A problem that can pass: the same step may succeed once the player has
// done something about it.
bool Passes(StoreReport::Kind kind)
{
    switch (kind) {
    case StoreReport::Kind::Locked:
    case StoreReport::Kind::Full:
    case StoreReport::Kind::ReadOnlyFile:
    case StoreReport::Kind::ReadOnlyFolder:
    case StoreReport::Kind::FolderUnreachable:
    case StoreReport::Kind::DiskError:
    case StoreReport::Kind::BrokenLink:
    case StoreReport::Kind::NotAFile:
    case StoreReport::Kind::Unreadable:
        return true;
    case StoreReport::Kind::Statement:
    case StoreReport::Kind::NotADatabase:
    case StoreReport::Kind::CannotCreate:
    case StoreReport::Kind::Damaged:
    case StoreReport::Kind::Removed:
    case StoreReport::Kind::Emptied:
    case StoreReport::Kind::PartRemoved:
    case StoreReport::Kind::Replaced:
        break;
    }
    return false;
}

} // namespace

FileReachClass::FileReachClass(PrefsFileClass& file)
    : mFile(file), mBudget(file.Budget()), mContext(std::make_unique<QObject>())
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
    if (mTold.changes == Heard::Kept
        && (Dequeue(StoreReport::Outcome::KeptForLater) || Dequeue(StoreReport::Outcome::Waited)))
        mTold.changes = Heard::Nothing;
    Answered();
}

void FileReachClass::Lose(StoreReport::Kind why)
{
    mWhy = why;
    Lose();
}

void FileReachClass::Lose()
{
    mState = State::Lost;
    mUnanswered = false;
    // Nothing is kept for the file any more: a notice that says so and has
    // not been shown yet would be untrue.
    Dequeue(StoreReport::Outcome::KeptForLater);
    Dequeue(StoreReport::Outcome::Waited);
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

// ---- reaching the file ----------------------------------------------------------

FileReachClass::Problem FileReachClass::Reach(bool forWriting, QSqlError* failure)
{
    const bool anew = forWriting && IsHeld() && mWhy != StoreReport::Kind::Locked;
    if (mFile.Connected() && !anew)
        return Problem::None;
    const QSqlError error = mFile.Reconnect();
    if (failure)
        *failure = error;
    if (!error.isValid())
        return Problem::None;
    StoreLog::Failed("opening the connection again", error, "tried again later");
    const Problem problem = PrefsFileClass::ProblemOf(error);
    return problem == Problem::None ? Problem::DiskError : problem;
}

bool FileReachClass::TryConnectionNow()
{
    return std::exchange(mConnectionTried, mBudget.Action()) != mBudget.Action();
}

void FileReachClass::HoldFor(Problem problem, WaitFor wait)
{
    if (problem == Problem::Locked && wait == WaitFor::Nothing)
        return;
    // The action's wait ran out (a held file gives none, and the quit says
    // what it could not write instead).
    const bool waitedOut = problem == Problem::Locked && wait == WaitFor::Action && !IsHeld();
    Hold(mFile.KindOf(problem));
    if (waitedOut)
        Tell(Report(StoreReport::Kind::Locked, StoreReport::Outcome::Waited));
}

int FileReachClass::WaitLimit(WaitFor wait) const
{
    switch (wait) {
    case WaitFor::Action:
        return IsHeld() ? 0 : -1;
    case WaitFor::Nothing:
        return 0;
    case WaitFor::Quit:
        break;
    }
    return -1;
}

void FileReachClass::TryLetGo()
{
    if (!IsHeld() || mWhy != StoreReport::Kind::Locked || Reach(true) != Problem::None)
        return;
    const auto atOnce = mBudget.AtMost(0);
    if (mFile.CheckWritable() == Problem::None)
        Reached();
}

// ---- calls into the store -----------------------------------------------------------

FileReachClass::Call::~Call()
{
    if (--mReach.mDepth == 0)
        mReach.CallDone();
}

// ---- views that could not read -------------------------------------------------

void FileReachClass::Unanswered()
{
    mUnanswered = true;
    Watch();
}

void FileReachClass::Answered()
{
    if (std::exchange(mUnanswered, false))
        FillViewsAgain();
}

void FileReachClass::MadeAgain(const StoreReport& report)
{
    Tell(report);
    // What the views show came from the file that is gone.
    FillViewsAgain();
}

void FileReachClass::Healed()
{
    if (mState == State::Lost)
        return;
    mState = State::Reachable;
    mUnanswered = false;
    // What the views show came from the damaged file or its copy.
    FillViewsAgain();
}

void FileReachClass::FillViewsAgain()
{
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

StoreReport FileReachClass::Report(StoreReport::Kind kind, StoreReport::Outcome outcome, bool atOpening,
                                   const QSqlError& error) const
{
    StoreReport report;
    report.kind = kind;
    report.outcome = outcome;
    report.atOpening = atOpening;
    report.file = QFileInfo(mFile.FilePath()).absoluteFilePath();
    report.canRetry = Passes(kind);
    // A whole wait ran out in this action, or the file was held before it.
    report.waited =
        kind == StoreReport::Kind::Locked && (outcome == StoreReport::Outcome::Waited || mBudget.Spent() > 0);
    report.code = error.nativeErrorCode();
    if (report.code.isEmpty() && error.isValid())
        report.code = QStringLiteral("0"); // the driver's own failures have none
    report.text = error.databaseText();
    if (report.text.isEmpty())
        report.text = error.driverText();
    return report;
}

void FileReachClass::Tell(const StoreReport& report)
{
    using Outcome = StoreReport::Outcome;
    // A read that failed is its caller's to cope with while it asks for
    // quiet.
    if (mQuietReads && (report.outcome == Outcome::NotRead || report.outcome == Outcome::NotMade))
        return;
    const quint64 action = mBudget.Action();
    const bool toldInAction = !report.atOpening && mTold.action == action;
    switch (report.outcome) {
    case Outcome::Quit:
    case Outcome::NotKept:
    case Outcome::MadeAgain:
    case Outcome::Healed:
        break;
    case Outcome::HealLater:
        // It says that changes are kept from now on.
        mTold.changes = Heard::Kept;
        Dequeue(Outcome::KeptForLater);
        Dequeue(Outcome::Waited);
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
    case Outcome::Waited:
        // Once a run, the first whole wait that runs out, whatever waited:
        // it says too that changes are kept from now on.
        if (mTold.changes != Heard::Nothing || toldInAction)
            return;
        mTold.changes = Heard::Kept;
        break;
    case Outcome::Lost:
        // Once, at the end; it says all there is to say of what the
        // file does not hold.
        if (mTold.changes == Heard::Lost)
            return;
        mTold.changes = Heard::Lost;
        Dequeue(Outcome::KeptForLater);
        Dequeue(Outcome::Waited);
        Dequeue(Outcome::NotRead);
        break;
    case Outcome::NotRead:
        // What the player asked for could not be done: that comes before a
        // notice of kept changes of the same action, and says it too.
        if (toldInAction) {
            if (StoreReport* kept = Queued(Outcome::KeptForLater)) {
                *kept = report;
                kept->changesKept = true;
            } else if (StoreReport* waited = Queued(Outcome::Waited)) {
                *waited = report;
                waited->heldFromNow = true;
                waited->waited = true;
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
    mBudget.CallEnded();
    if (!mQueue.isEmpty())
        PostDelivery();
    else if (mAfterNotices)
        mAfterNotices();
}

void FileReachClass::DeliverNow()
{
    Deliver();
}

void FileReachClass::DeliverOwedNow()
{
    QList<StoreReport> others;
    for (const StoreReport& report : std::as_const(mQueue))
        if (!report.owed)
            others.append(report);
    mQueue.removeIf([](const StoreReport& report) { return !report.owed; });
    // A notice's loop may end the program, and the store with it.
    const QPointer<QObject> alive(mContext.get());
    Deliver();
    if (!alive)
        return;
    // Those that came meanwhile stay after those that were queued before.
    mQueue = others + mQueue;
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
        const StoreReport report = mQueue.takeFirst();
        Show(report);
        if (!alive)
            return;
        // Nobody read a notice a logout or a signal answered.
        if (report.owed && mAnswered && !Platform::SessionEnding() && !Platform::TerminationRequested())
            mAnswered(report);
    }
    mDelivering = false;
    if (mAfterNotices)
        mAfterNotices();
}
