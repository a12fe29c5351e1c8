// "Spider One Suit" on the real table: its eight packs (416 card objects)
// shuffled and dealt (312 cards set aside, 54 into the columns, 50 into the
// stock), a whole new game, and full redraws at the large card size into a
// 1280 x 800 table.
//
//   build/bin/bench_spider_deal
//
// Goals (those of the card model): shuffle and deal under 20 us per 104
// cards, so 80 us for the 416 cards here; a full large-card draw under 3 ms.

#include "BenchPictures.h"

#include "app/GameFactory.h"
#include "cards/DeckClass.h"
#include "cards/StackClass.h"
#include "engine/EngineGlobals.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "resources/PreloadPictures.h"
#include "rules/spider/SpiderOneSuitClass.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace {

const QString kGame = QStringLiteral("Spider One Suit");

// A shown-nowhere table of 1280 x 800 with a dealt "Spider One Suit" game at
// the large card size.
struct Table
{
    explicit Table(const QString& game = kGame)
    {
        table = std::make_unique<TableClass>();
        table->resize(1280, 800);
        table->InitializeBuffer();
        table->NewGame(game, 1);
        table->ChangeCardSize(3);
    }
    ~Table() { table.reset(); }

    std::unique_ptr<TableClass> table;
};

// Shuffle the eight packs and deal them again on the game's own stacks:
// the set-aside suits, the columns, the stock and its count.
void BM_OneSuitShuffleAndDeal(benchmark::State& state)
{
    Table t;
    GameClass* game = t.table->mCurrentGame.get();
    int number = 1;
    for (auto _ : state) {
        t.table->mDeck->Shuffle(++number);
        game->InitialDeal();
        benchmark::DoNotOptimize(t.table->mDeck->mTopCardIndex);
    }
    state.counters["cards"] = double(t.table->mDeck->mDeck.size());
    state.counters["per104"] = benchmark::Counter(double(state.iterations()) * 416.0 / 104.0,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OneSuitShuffleAndDeal)->Unit(benchmark::kMicrosecond);

// For comparison: "Spider", two packs, nothing set aside.
void BM_SpiderShuffleAndDeal(benchmark::State& state)
{
    Table t(QStringLiteral("Spider"));
    GameClass* game = t.table->mCurrentGame.get();
    int number = 1;
    for (auto _ : state) {
        t.table->mDeck->Shuffle(++number);
        game->InitialDeal();
    }
    state.counters["cards"] = double(t.table->mDeck->mDeck.size());
}
BENCHMARK(BM_SpiderShuffleAndDeal)->Unit(benchmark::kMicrosecond);

// What a new deal costs before it is drawn: 416 new card objects, the rules
// object with its 13 stacks, the shuffle and the deal.
void BM_OneSuitNewDeckGameAndDeal(benchmark::State& state)
{
    Table t;
    TableClass& table = *t.table;
    int number = 1;
    for (auto _ : state) {
        table.mCurrentGame.reset();
        table.mDeck = std::make_unique<DeckClass>(8, table.mCardSize);
        table.mCurrentGame = Globals::CreateGameObjectFromName(kGame);
        table.mDeck->Shuffle(++number);
        table.mCurrentGame->InitialDeal();
    }
}
BENCHMARK(BM_OneSuitNewDeckGameAndDeal)->Unit(benchmark::kMicrosecond);

// The whole table drawn into its buffer right after the deal.
void BM_OneSuitDrawAfterDeal(benchmark::State& state)
{
    Table t;
    for (auto _ : state)
        t.table->Draw(false);
}
BENCHMARK(BM_OneSuitDrawAfterDeal)->Unit(benchmark::kMicrosecond);

// The same with the five rows dealt: ten columns of 10 and 11 cards.
void BM_OneSuitDrawAfterFiveRows(benchmark::State& state)
{
    Table t;
    auto* game = dynamic_cast<SpiderOneSuitClass*>(t.table->mCurrentGame.get());
    for (int row = 0; row < 5; ++row) {
        for (int k = 1; k <= 10; ++k)
            t.table->MoveCardToStackAnimated(game->stock->mTopCard, game->Tableau(k), 1);
    }
    for (auto _ : state)
        t.table->Draw(false);
    state.counters["stock"] = game->stock->GetNumCards(3);
}
BENCHMARK(BM_OneSuitDrawAfterFiveRows)->Unit(benchmark::kMicrosecond);

// A full paint as the window asks for one: positions, every stack, the copy
// of the buffer to the screen.
void BM_OneSuitPaint(benchmark::State& state)
{
    Table t;
    for (auto _ : state) {
        t.table->mCurrentGame->SetStackPositions();
        t.table->Draw(true);
    }
}
BENCHMARK(BM_OneSuitPaint)->Unit(benchmark::kMicrosecond);

// One undo level saved and applied again: every one of the 416 cards
// recorded, then the table rebuilt from the records and redrawn.
void BM_OneSuitUndoSaveAndLoad(benchmark::State& state)
{
    Table t;
    GameClass* game = t.table->mCurrentGame.get();
    for (auto _ : state) {
        game->UndoSave();
        game->UndoLoad();
    }
}
BENCHMARK(BM_OneSuitUndoSaveAndLoad)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (BenchPictures::Install())
        Globals::PreloadPictures();
    // The program's own factory makes the rules objects.
    GameFactory::Install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
