#include "platform/Termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {
namespace {

int gSignalPipe[2] = {-1, -1};
bool gSessionEnding = false;

// Only async-signal-safe work here: one byte into the pipe; the event loop
// does the rest.
void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[0], &byte, 1);
}

} // namespace

void InstallTerminationHandler(std::function<void()> onTerminate)
{
    if (gSignalPipe[0] != -1)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onTerminate = std::move(onTerminate)] {
        char buffer[16];
        [[maybe_unused]] const ssize_t read = ::read(gSignalPipe[1], buffer, sizeof buffer);
        onTerminate();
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
    gSessionEnding = ending;
}

} // namespace Platform
