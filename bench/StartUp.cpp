// Start-up time and memory of quintell, measured from outside the process.
//
// How to run (needs an X display; Xvfb gives a quiet one without a window
// manager):
//
//     cmake --build build --target quintell bench_StartUp
//     xvfb-run -a -s "-screen 0 1280x800x24" build/bin/bench_StartUp
//
// Each repetition starts build/bin/quintell (found beside this program) as a
// new process and watches the X server for the first top-level window the
// process maps. Reported per benchmark, as median, mean and spread over the
// repetitions:
//   - time: from just before the process is started to the X server's
//     MapNotify of its first window (the game finder);
//   - RSS_MiB: the process's resident memory (VmRSS) at that moment;
//   - RSS_settled_MiB: the same 300 ms later, once the window has painted;
//   - CPU_ms: the time the process's main thread ran until the window was
//     mapped, which a busy machine changes far less than the elapsed time.
// The program is then killed. Benchmarks (the argument: the device pixel
// ratio of the screen, in hundredths, given to the program as
// QT_SCALE_FACTOR):
//   BM_LaterRun/100  a run with a preferences file from an earlier run: the
//                    game finder alone (the usual start);
//   BM_LaterRun/200  the same on a screen of ratio 2 (its "@2x" pictures);
//   BM_FirstRun/100  a fresh preferences folder: the game finder, then the
//                    quick-start guide; /200 at ratio 2;
//   BM_BareQtWindow  the baseline: this program re-started as a bare Qt
//                    window (QApplication, one QMainWindow, show, exec);
//   BM_CutShortRun/0 a preferences file cut short, read page by page into a
//                    copy in memory (the game finder and the notice of the
//                    damaged file): the sound file of
//                    tests/store/HostileFile.h, cut short;
//   BM_CutShortRun/1 the hostile file of the same (its saved games' page
//                    names one 100,000-byte game's cell in each of its
//                    28,634 pointers), cut short the same way.
// Targets: the later run's median time under 120 ms (about a bare Qt window
// plus 50%), and its resident memory under 50 MiB; at ratio 2 within 1.1
// times the ratio-1 time; a file cut short, hostile or not, within a few
// MiB and tens of ms of the later run.

#include "store/HostileFile.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string gSelf; // this program's path

std::string Beside(const char* name)
{
    const std::string::size_type slash = gSelf.rfind('/');
    return (slash == std::string::npos ? std::string(".") : gSelf.substr(0, slash)) + "/" + name;
}

double ResidentMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0; // kB
    }
    return 0.0;
}

// The time the process's main thread has run on a processor, in ms: what
// the start-up costs, whatever else the machine is doing.
double MainThreadCpuMs(pid_t pid)
{
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    double nanoseconds = 0;
    schedstat >> nanoseconds;
    return nanoseconds / 1e6;
}

// The X server connection that sees every top-level window being mapped.
class MapWatcher
{
public:
    MapWatcher()
    {
        mConnection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(mConnection))
            return;
        mRoot = xcb_setup_roots_iterator(xcb_get_setup(mConnection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(mConnection, mRoot, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(mConnection, xcb_intern_atom(mConnection, 0, sizeof name - 1, name), nullptr);
        if (atom) {
            mPidAtom = atom->atom;
            free(atom);
        }
        xcb_flush(mConnection);
        mOk = true;
    }
    ~MapWatcher()
    {
        if (mConnection)
            xcb_disconnect(mConnection);
    }
    bool Ok() const { return mOk && !xcb_connection_has_error(mConnection); }

    void Drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(mConnection))
            free(event);
    }

    // Waits until a top-level window of that process is mapped; false after
    // the time limit (long enough for a start that reads a hostile file for
    // tens of seconds) or when the process ends first.
    bool WaitForWindowOf(pid_t pid, std::chrono::steady_clock::time_point& mappedAt)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        pollfd fd{xcb_get_file_descriptor(mConnection), POLLIN, 0};
        while (std::chrono::steady_clock::now() < limit) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(mConnection)) {
                const auto now = std::chrono::steady_clock::now();
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                xcb_window_t window = 0;
                if (mapped)
                    window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                free(event);
                if (mapped && WindowPid(window) == pid) {
                    mappedAt = now;
                    return true;
                }
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return false;
            poll(&fd, 1, 20);
        }
        return false;
    }

private:
    pid_t WindowPid(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            mConnection, xcb_get_property(mConnection, 0, window, mPidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = 0;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = pid_t(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
        free(reply);
        return pid;
    }

    xcb_connection_t* mConnection = nullptr;
    xcb_window_t mRoot = 0;
    xcb_atom_t mPidAtom = 0;
    bool mOk = false;
};

struct Launch
{
    double seconds = 0;
    double rssAtMap = 0;
    double rssSettled = 0;
    double cpuMs = 0;
    bool ok = false;
};

// Starts the program with its own configuration folder, as on a screen of
// that device pixel ratio, and measures it.
Launch Measure(MapWatcher& watcher, const std::vector<std::string>& command, const std::string& configFolder,
               double ratio = 1.0)
{
    Launch result;
    watcher.Drain();
    const std::string scale = std::to_string(ratio);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", configFolder.c_str(), 1);
        unsetenv("QT_QPA_PLATFORM");
        if (ratio != 1.0)
            setenv("QT_SCALE_FACTOR", scale.c_str(), 1);
        else
            unsetenv("QT_SCALE_FACTOR");
        std::vector<char*> argv;
        for (const std::string& part : command)
            argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0)
        return result;
    std::chrono::steady_clock::time_point mappedAt;
    result.ok = watcher.WaitForWindowOf(pid, mappedAt);
    if (result.ok) {
        result.seconds = std::chrono::duration<double>(mappedAt - start).count();
        result.rssAtMap = ResidentMiB(pid);
        result.cpuMs = MainThreadCpuMs(pid);
        usleep(300 * 1000);
        result.rssSettled = ResidentMiB(pid);
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return result;
}

// prepare, when given, fills the configuration folder before the first start.
void Run(benchmark::State& state, const std::vector<std::string>& command, bool freshConfigEachTime, double ratio = 1.0,
         const std::function<QString(const QString&)>& prepare = {})
{
    // One connection for the whole run: an X server with no client left
    // resets itself, and connections made meanwhile fail.
    static MapWatcher watcher;
    if (!watcher.Ok()) {
        state.SkipWithError("no X display: run under xvfb-run (see the top of bench/StartUp.cpp)");
        return;
    }
    if (access(command.front().c_str(), X_OK) != 0) {
        state.SkipWithError(("not built: " + command.front()).c_str());
        return;
    }
    QTemporaryDir config;
    if (prepare) {
        const QString error = prepare(config.path());
        if (!error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    // A first start makes the preferences file of a later run and warms the
    // file cache.
    if (!freshConfigEachTime)
        Measure(watcher, command, config.path().toStdString(), ratio);

    double rss = 0, settled = 0, cpu = 0;
    for (auto _ : state) {
        QTemporaryDir fresh;
        const Launch launch =
            Measure(watcher, command, (freshConfigEachTime ? fresh.path() : config.path()).toStdString(), ratio);
        if (!launch.ok) {
            state.SkipWithError("the program showed no window");
            return;
        }
        state.SetIterationTime(launch.seconds);
        rss = launch.rssAtMap;
        settled = launch.rssSettled;
        cpu = launch.cpuMs;
    }
    state.counters["RSS_MiB"] = rss;
    state.counters["RSS_settled_MiB"] = settled;
    state.counters["CPU_ms"] = cpu;
}

void BM_LaterRun(benchmark::State& state)
{
    Run(state, {Beside("quintell")}, false, state.range(0) / 100.0);
}

void BM_FirstRun(benchmark::State& state)
{
    Run(state, {Beside("quintell")}, true, state.range(0) / 100.0);
}

void BM_BareQtWindow(benchmark::State& state)
{
    Run(state, {gSelf, "--bare-window"}, false);
}

void BM_CutShortRun(benchmark::State& state)
{
    const bool hostile = state.range(0) != 0;
    Run(state, {Beside("quintell")}, false, 1.0, [hostile](const QString& config) {
        QTemporaryDir made;
        const QString sound = made.filePath(QStringLiteral("sound.prefs"));
        const QString path = config + QLatin1Char('/') + PrefsDatabaseClass::FileName();
        const StoreTest::HostileFile file = StoreTest::MakeHostileFile(sound, path, 65536);
        if (!file.error.isEmpty() || hostile)
            return file.error;
        // The sound file, its header counting a page more than it holds.
        QFile in(sound);
        QFile out(path);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("cannot copy the sound file");
        QByteArray bytes = in.readAll();
        qToBigEndian<quint32>(quint32(bytes.size() / file.pageSize) + 1, bytes.data() + 28);
        bytes.append(QByteArray(100, '\0'));
        out.write(bytes);
        return QString();
    });
}

constexpr int kRepetitions = 21;

BENCHMARK(BM_BareQtWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LaterRun)
    ->Arg(100)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FirstRun)
    ->Arg(100)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CutShortRun)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

// The baseline program: an empty main window of the same size as the game
// finder, nothing else.
int BareWindow(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quintell Game Finder"));
    window.resize(450, 400);
    window.show();
    return application.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    gSelf = length > 0 ? std::string(self, std::size_t(length)) : std::string(argv[0]);
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0)
        return BareWindow(argc, argv);

    // The store that makes the files of the cut-short runs loads SQLite's
    // driver as a plugin.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
