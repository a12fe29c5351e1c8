#include "platform/WebSite.h"

#include "platform/MessageDialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace WebSite {
namespace {
std::function<bool(const QUrl&)>& Opener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

// Inside a Flatpak or Snap sandbox only the desktop portal can open a page;
// Qt goes through it and gets its answer.
bool InSandbox()
{
    return QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
}

// The window a late report goes on: the one the page was asked from while
// it is still open, else the window in front now (none: a box of its own).
QWidget* ReportWindow(const QPointer<QWidget>& asked)
{
    if (asked && asked->isVisible())
        return asked->window();
    return QApplication::activeWindow();
}

// How long the desktop's opener is given to tell whether the page opened.
// xdg-open hands the page to a browser that runs already and ends at once,
// and with no browser it ends with a failure once it has tried every way it
// knows, which takes it two or three seconds on an ordinary desktop (more on
// a busy one). A browser it has to start may keep it waiting in the
// foreground until the browser itself ends, and how that ends says nothing
// of the page: an opener still running after ten seconds has found a
// browser. The program does not wait meanwhile; only the go-between does.
constexpr int kAnswerWaitMs = 10000;
constexpr int kLookAgainMs = 20;

// What the go-between tells of the opener, in one byte.
constexpr char kOpenerOpened = 'o';
constexpr char kOpenerFailed = 'f';
constexpr char kOpenerStillRuns = 'r';

// Between fork and exec only async-signal-safe calls are made.
qint64 NowMs()
{
    timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The program's own signal handlers (the termination pipe) and mask are not
// the go-between's nor the opener's.
void RestoreDefaultSignals()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGCHLD, SIGPIPE, SIGUSR1, SIGUSR2})
        ::sigaction(signal, &action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The go-between, a child of the program: starts the opener as its own
// child, waits for it up to kAnswerWaitMs and writes what it saw to
// `answer`, then ends. An opener still running then is left behind: not a
// child of the program, it runs on whatever the program does (also when it
// quits) and the system collects it when it ends.
[[noreturn]] void RunGoBetween(const char* program, char* const arguments[], int nullInput, int answer)
{
    RestoreDefaultSignals();
    char said = kOpenerFailed;
    const pid_t opener = ::fork();
    if (opener == 0) {
        ::dup2(nullInput, STDIN_FILENO);
        ::execv(program, arguments);
        ::_exit(127);
    }
    // The program may have quit meanwhile: an answer nobody reads ends the
    // go-between quietly instead of by SIGPIPE.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
    if (opener > 0) {
        said = kOpenerStillRuns;
        const qint64 deadline = NowMs() + kAnswerWaitMs;
        while (NowMs() < deadline) {
            int status = 0;
            const pid_t ended = ::waitpid(opener, &status, WNOHANG);
            if (ended == opener) {
                said = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kOpenerOpened : kOpenerFailed;
                break;
            }
            if (ended < 0 && errno != EINTR)
                break;
            ::poll(nullptr, 0, kLookAgainMs);
        }
    }
    while (::write(answer, &said, 1) < 0 && errno == EINTR) {
    }
    ::_exit(0);
}

// Hands the address to the desktop's opener (xdg-open), which finds the
// browser or handler the player has chosen. Its exit status tells whether
// the page opened: xdg-open ends with a failure when there is no browser or
// no handler for the address. The status counts only while it comes within
// kAnswerWaitMs; an opener still running then has found a browser and the
// page counts as opened. The answer comes later, while the program goes on,
// so a failure is reported on its own.
void OpenWithDesktop(const QString& opener, const QUrl& url, QWidget* parent)
{
    const QPointer<QWidget> asked(parent);
    auto settle = [url, asked](bool opened) {
        if (opened || QCoreApplication::closingDown())
            return;
        // Not from inside the notifier's own signal: the sheet runs its own
        // event loop.
        QTimer::singleShot(0, QCoreApplication::instance(), [url, asked] { ReportUnopened(url, ReportWindow(asked)); });
    };

    // Everything the children use is made before the fork.
    QByteArray program = QFile::encodeName(opener);
    QByteArray address = url.toString(QUrl::FullyEncoded).toLatin1();
    char* arguments[] = {program.data(), address.data(), nullptr};
    const int nullInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    int answer[2] = {-1, -1};
    if (nullInput < 0 || ::pipe2(answer, O_CLOEXEC) != 0) {
        if (nullInput >= 0)
            ::close(nullInput);
        settle(false);
        return;
    }
    const pid_t goBetween = ::fork();
    if (goBetween == 0) {
        ::close(answer[0]);
        RunGoBetween(program.constData(), arguments, nullInput, answer[1]);
    }
    ::close(nullInput);
    ::close(answer[1]);
    if (goBetween < 0) {
        ::close(answer[0]);
        settle(false);
        return;
    }
    const int readEnd = answer[0];
    auto* notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, readEnd, goBetween, settle] {
        notifier->setEnabled(false);
        notifier->deleteLater();
        char said = kOpenerFailed;
        ssize_t got = 0;
        do {
            got = ::read(readEnd, &said, 1);
        } while (got < 0 && errno == EINTR);
        ::close(readEnd);
        // The go-between ends right after its answer.
        int status = 0;
        while (::waitpid(goBetween, &status, 0) < 0 && errno == EINTR) {
        }
        settle(got == 1 && said != kOpenerFailed);
    });
}
} // namespace

QString Host()
{
    return QStringLiteral("quintell.example");
}

QUrl PageUrl(const QString& path)
{
    return QUrl(QStringLiteral("https://") + Host() + path, QUrl::StrictMode);
}

bool OpenPage(const QString& path, QWidget* parent)
{
    const QUrl url = PageUrl(path);
    bool opened = false;
    if (!url.isValid()) {
        opened = false;
    } else if (Opener()) {
        opened = Opener()(url);
    } else if (const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
               !opener.isEmpty() && !InSandbox()) {
        OpenWithDesktop(opener, url, parent);
        return true;
    } else {
        // No desktop opener: Qt tries the browser named by $BROWSER and the
        // usual browsers, or the portal in a sandbox.
        opened = QDesktopServices::openUrl(url);
    }
    if (!opened)
        ReportUnopened(url, parent);
    return opened;
}

void ReportUnopened(const QUrl& url, QWidget* parent)
{
    Platform::MessageDialog dialog;
    dialog.icon = Platform::MessageIcon::Caution;
    dialog.message = QStringLiteral("The web page %1 could not be opened.").arg(url.toString());
    dialog.explanation = QStringLiteral("No web browser could be started for it. To see the page, copy the "
                                        "address into your web browser.");
    dialog.selectableText = true;
    Platform::ShowMessageDialog(parent, dialog);
}

void SetUrlOpener(std::function<bool(const QUrl&)> opener)
{
    Opener() = std::move(opener);
}

} // namespace WebSite
