// Writes to the preferences database, one call at a time as the program
// makes them: each one commits (and so reaches the disk) before it returns.
// The file lives in a temporary folder on the same disk as the user's
// configuration folder.
//
//   build/bin/bench_store_writes
//
// Goal: AddWinnableGames of 10,000 numbers (one downloaded page stored in
// one transaction) well under 100 ms; opening a file of 60,000 deals (every
// page checked) under 50 ms; opening a file cut short (read page by page
// into a copy in memory, and healed) as fast whether it is sound or hostile;
// the quit of a file of 60,000 deals (every page checked again) under 50 ms.

#include "platform/MessageDialog.h"
#include "store/HostileFile.h"
#include "store/PrefsDatabaseClass.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Database
{
    Database() : db(dir.filePath(PrefsDatabaseClass::FileName())) {}
    QTemporaryDir dir;
    PrefsDatabaseClass db;
};

void BM_SetPref(benchmark::State& state)
{
    Database d;
    int i = 0;
    for (auto _ : state)
        d.db.SetPref(QStringLiteral("CardBack"), i++ % 4);
}
BENCHMARK(BM_SetPref)->Unit(benchmark::kMillisecond);

void BM_GetPref(benchmark::State& state)
{
    Database d;
    d.db.SetPref(QStringLiteral("CardBack"), 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(d.db.GetPref(QStringLiteral("CardBack")));
}
BENCHMARK(BM_GetPref)->Unit(benchmark::kMicrosecond);

void BM_SetStats(benchmark::State& state)
{
    Database d;
    StatClass stat;
    for (auto _ : state) {
        ++stat.mTotal;
        d.db.SetStats(QStringLiteral("Klondike Deal 1"), stat);
    }
}
BENCHMARK(BM_SetStats)->Unit(benchmark::kMillisecond);

// Argument: the saved-game record's size in bytes. A Klondike game with no
// undo level, with 40 levels, and a Spider One Suit game with 100 levels.
void BM_SetSaveGame(benchmark::State& state)
{
    Database d;
    const QByteArray record(static_cast<qsizetype>(state.range(0)), 'r');
    qint32 number = 0;
    for (auto _ : state)
        d.db.SetSaveGame(QStringLiteral("Klondike Deal 1"), record, ++number, false);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SetSaveGame)->Arg(1066)->Arg(1066 + 1052 * 40)->Arg(8346 + 8332 * 100)->Unit(benchmark::kMillisecond);

// One downloaded page of new winnable deals, stored in one transaction.
void BM_AddWinnableGames10000(benchmark::State& state)
{
    Database d;
    int page = 0;
    QList<qint32> numbers;
    for (qint32 n = 0; n < 10000; ++n)
        numbers.append(1 + n * 997 % 999999999);
    for (auto _ : state)
        d.db.AddWinnableGames(QStringLiteral("Page %1").arg(++page), numbers); // every number new
}
BENCHMARK(BM_AddWinnableGames10000)->Unit(benchmark::kMillisecond);

// Opening an existing file, as every start does: its schema, the check of
// every page, and a change rolled back to see that it can be written.
// Argument: the winnable deals the file holds (six games' lists and more).
void BM_OpenFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    {
        PrefsDatabaseClass db(path);
        QList<qint32> numbers;
        for (qint32 n = 0; n < state.range(0); ++n)
            numbers.append(1 + n * 997 % 999999999);
        db.AddWinnableGames(QStringLiteral("Spider"), numbers);
        db.Release();
    }
    for (auto _ : state) {
        PrefsDatabaseClass db(path);
        benchmark::DoNotOptimize(db.GetOpenStatus());
    }
}
BENCHMARK(BM_OpenFile)->Arg(0)->Arg(60000)->Unit(benchmark::kMillisecond);

// Opening a file cut short, read page by page into a copy in memory: the
// hostile file of tests/store/HostileFile.h (argument 1: its saved games'
// page names the cell of a 100,000-byte game in each of its 28,634
// pointers), or the same file sound and cut short the same way (argument 0).
void BM_OpenCutShortFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString sound = dir.filePath(QStringLiteral("sound.prefs"));
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    const StoreTest::HostileFile made = StoreTest::MakeHostileFile(sound, path, 65536);
    if (!made.error.isEmpty()) {
        state.SkipWithError(qPrintable(made.error));
        return;
    }
    if (state.range(0) == 0) {
        // The sound file, its header counting a page more than it holds.
        QFile file(sound);
        file.open(QIODevice::ReadOnly);
        QByteArray bytes = file.readAll();
        qToBigEndian<quint32>(quint32(bytes.size() / made.pageSize) + 1, bytes.data() + 28);
        bytes.append(QByteArray(100, '\0'));
        QFile cut(path);
        cut.open(QIODevice::WriteOnly | QIODevice::Truncate);
        cut.write(bytes);
    }
    QFile cutFile(path);
    cutFile.open(QIODevice::ReadOnly);
    const QByteArray cut = cutFile.readAll();
    cutFile.close();
    state.counters["file_KiB"] = double(cut.size()) / 1024.0;
    PrefsDatabaseClass::SetReportHandler([](const StoreReport&) {});
    for (auto _ : state) {
        // The cut file again at the path, and nothing kept beside it: each
        // start heals it.
        state.PauseTiming();
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("*.damaged-*")}, QDir::Files))
            QFile::remove(dir.filePath(name));
        QFile again(path);
        again.open(QIODevice::WriteOnly | QIODevice::Truncate);
        again.write(cut);
        again.close();
        state.ResumeTiming();
        PrefsDatabaseClass db(path);
        if (db.GetOpenStatus() != PrefsDatabaseClass::OpenStatus::Opened) {
            state.SkipWithError("the file was not healed");
            break;
        }
        db.Release();
    }
    PrefsDatabaseClass::SetReportHandler({});
}
BENCHMARK(BM_OpenCutShortFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The quit of a run that changed one preference: what is kept lands, and the
// file on the disk is checked (every page read by a connection of its own)
// before it is let go. Argument: the winnable deals of the file, spread
// over six games, beside six saved games of 40 undo levels each.
void BM_Quit(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    const QStringList games = {QStringLiteral("Klondike Deal 1"), QStringLiteral("Klondike Deal 3"),
                               QStringLiteral("Free Cell"),       QStringLiteral("Spider"),
                               QStringLiteral("Spider One Suit"), QStringLiteral("Spider Two Suits")};
    {
        PrefsDatabaseClass db(path);
        for (const QString& game : games) {
            QList<qint32> numbers;
            for (qint32 n = 0; n < state.range(0) / qint32(games.size()); ++n)
                numbers.append(1 + n * 997 % 999999999);
            db.AddWinnableGames(game, numbers);
            db.SetSaveGame(game, QByteArray(1066 + 1052 * 40, 'r'), 7, false);
        }
        db.Release();
    }
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<PrefsDatabaseClass>(path);
        db->SetPref(QStringLiteral("CardBack"), i++ % 4);
        state.ResumeTiming();
        db->Release();
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["file_KiB"] = double(QFileInfo(path).size()) / 1024.0;
}
BENCHMARK(BM_Quit)->Arg(0)->Arg(18000)->Arg(60000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    Platform::SetMessageAnswerer([](QWidget*, const Platform::MessageDialog& dialog) {
        std::fprintf(stderr, "message: %s\n", qPrintable(dialog.message));
        return Platform::MessageAnswer::Action;
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
