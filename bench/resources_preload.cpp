// Start-up preloading of every card, back, placeholder and marker picture
// (225 pictures and, through them, their six masks) from the resource folder
// next to the program.
//
// PreloadAllPictures: at ratio 1, again and again in this process.
//   Goal: under 25 ms, and under 12 MiB of pictures.
// PreloadAtStart/<ratio in hundredths>: for screens of device pixel ratio 1,
//   2 and 1.5, in one run. Preloading happens once, in a new process, so each
//   repetition forks a child that preloads once into fresh memory and reports
//   its time: the same work as at a real start, page faults included (a loop
//   within one process reuses the memory the cache freed, which favours the
//   small ratio-1 pictures that the allocator keeps on its heap).
//   Goal: at ratio 2 (the "@2x" files) within 4 times the ratio-1 time and
//   at most 32 MiB of pictures.
#include "resources/PreloadPictures.h"
#include "resources/Resources.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome
{
    double seconds = 0;
    double mebibytes = 0;
    int pictures = 0;
    int missing = 0;
};

// One preload at that ratio in a child process; false when the child failed.
bool PreloadInChild(qreal ratio, Outcome& outcome)
{
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        QElapsedTimer timer;
        timer.start();
        Outcome result;
        result.missing = int(Globals::PreloadPictures(ratio).size());
        result.seconds = timer.nsecsElapsed() / 1e9;
        result.pictures = Resources::CachedPictureCount();
        result.mebibytes = double(Resources::CachedPictureBytes()) / (1024.0 * 1024.0);
        const bool written = write(channel[1], &result, sizeof result) == ssize_t(sizeof result);
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    if (pid < 0) {
        close(channel[0]);
        return false;
    }
    const bool read = ::read(channel[0], &outcome, sizeof outcome) == ssize_t(sizeof outcome);
    close(channel[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void PreloadAllPictures(benchmark::State& state)
{
    int missing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Resources::ClearCache();
        state.ResumeTiming();
        missing = int(Globals::PreloadPictures().size());
    }
    state.counters["pictures"] = Resources::CachedPictureCount();
    state.counters["MiB"] = double(Resources::CachedPictureBytes()) / (1024.0 * 1024.0);
    state.counters["missing"] = missing;
    Resources::ClearCache();
    if (missing > 0)
        state.SkipWithError("pictures are missing from the resource folder");
}
BENCHMARK(PreloadAllPictures)->Unit(benchmark::kMillisecond);

void PreloadAtStart(benchmark::State& state)
{
    const qreal ratio = state.range(0) / 100.0;
    Outcome outcome;
    for (auto _ : state) {
        if (!PreloadInChild(ratio, outcome)) {
            state.SkipWithError("the preloading process failed");
            return;
        }
        state.SetIterationTime(outcome.seconds);
    }
    state.counters["ratio"] = ratio;
    state.counters["pictures"] = outcome.pictures;
    state.counters["MiB"] = outcome.mebibytes;
    state.counters["missing"] = outcome.missing;
    if (outcome.missing > 0)
        state.SkipWithError("pictures are missing from the resource folder");
}
BENCHMARK(PreloadAtStart)->Arg(100)->Arg(200)->Arg(150)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// Asking again once everything is cached: the cost of the card model's
// later requests.
void PreloadCached(benchmark::State& state)
{
    const qreal ratio = state.range(0) / 100.0;
    Resources::ClearCache();
    Globals::PreloadPictures(ratio);
    for (auto _ : state)
        benchmark::DoNotOptimize(Globals::PreloadPictures(ratio));
    Resources::ClearCache();
}
BENCHMARK(PreloadCached)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
