#include "platform/Termination.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {
namespace {

int gSignalPipe[2] = {-1, -1};
// Set by the signal handler, read on the event-loop thread: a lock-free
// atomic is safe in both places.
std::atomic<bool> gTerminationRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
bool gSessionEnding = false;
QElapsedTimer gSessionEndClock; // since the session began to end
int gAnswerWaits = 0;
bool gTerminating = false;

// The waits answered as Cancel return within a turn of their loops; one that
// does not (a loop that is not ours) is given this long before the quit runs
// anyway.
constexpr qint64 kWaitsReturnMs = 1000;
constexpr int kLookAgainMs = 5;
// What the quit needs after its waits (closing windows, releasing the
// services, leaving the process).
constexpr qint64 kQuitMarginMs = 400;

// Only async-signal-safe work here: one byte into the pipe; the event loop
// does the rest. The pipe never blocks: when a burst of signals has filled
// it, the bytes already in it wake the event loop all the same. errno is
// left as the interrupted code had it.
void OnSignal(int)
{
    const int savedErrno = errno;
    gTerminationRequested.store(true);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[0], &byte, 1);
    errno = savedErrno;
}

// Runs onTerminate once no wait for an answer runs any more. Called from
// the innermost loop; each look after the first comes from a timer, that is
// from whichever loop runs then, until the outermost one does.
void TerminateAfterWaits(const std::function<void()>& onTerminate, const QElapsedTimer& clock)
{
    if (gAnswerWaits > 0 && clock.elapsed() < kWaitsReturnMs) {
        // The code after a wait may have opened another dialog.
        CancelOpenDialogs();
        QTimer::singleShot(kLookAgainMs, QCoreApplication::instance(),
                           [onTerminate, clock] { TerminateAfterWaits(onTerminate, clock); });
        return;
    }
    gTerminating = false;
    onTerminate();
    // The program goes on (the quit was refused): animations run again.
    gTerminationRequested.store(false);
}

} // namespace

void InstallTerminationHandler(std::function<void()> onTerminate)
{
    if (gSignalPipe[0] != -1)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSignalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onTerminate = std::move(onTerminate)] {
        // Emptied at once: however many signals came, they ask for one quit.
        char buffer[256];
        while (::read(gSignalPipe[1], buffer, sizeof buffer) > 0) {
        }
        // A second signal while the first is being handled adds nothing.
        if (gTerminating)
            return;
        gTerminating = true;
        SetSessionEnding(true);
        CancelOpenDialogs();
        QElapsedTimer clock;
        clock.start();
        TerminateAfterWaits(onTerminate, clock);
    });

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

bool SessionEnding()
{
    return gSessionEnding;
}

void SetSessionEnding(bool ending)
{
    if (ending && !gSessionEnding)
        gSessionEndClock.start();
    gSessionEnding = ending;
}

bool TerminationRequested()
{
    return gTerminationRequested.load();
}

void SetTerminationRequested(bool requested)
{
    gTerminationRequested.store(requested);
}

qint64 SessionTimeLeft()
{
    if (!gSessionEnding)
        return -1;
    return std::max<qint64>(0, kSessionEndMs - kQuitMarginMs - gSessionEndClock.elapsed());
}

AnswerWait::AnswerWait()
{
    ++gAnswerWaits;
}

AnswerWait::~AnswerWait()
{
    --gAnswerWaits;
}

void CancelOpenDialogs()
{
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (!popup->close())
            break;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
}

} // namespace Platform
