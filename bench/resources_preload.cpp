// Start-up preloading of every card, back, placeholder and marker picture
// (225 pictures and, through them, their six masks) from the resource folder
// next to the program. Goal: under 25 ms, and under 12 MiB of pictures.
#include "resources/PreloadPictures.h"
#include "resources/Resources.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

static void PreloadAllPictures(benchmark::State& state)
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
    if (missing > 0)
        state.SkipWithError("pictures are missing from the resource folder");
}
BENCHMARK(PreloadAllPictures)->Unit(benchmark::kMillisecond);

// Asking again once everything is cached: the cost of the card model's
// later requests.
static void PreloadCached(benchmark::State& state)
{
    Resources::ClearCache();
    Globals::PreloadPictures();
    for (auto _ : state)
        benchmark::DoNotOptimize(Globals::PreloadPictures());
}
BENCHMARK(PreloadCached)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
