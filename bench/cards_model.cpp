// Card model speed: the shuffle and deal of a two-pack game, a full redraw
// of a Spider table at the large card size and one step of a long drag, on
// the card tests' table (tests/cards/TestTable.h). The redraw and the drag
// step run as on screens of device pixel ratio 1, 2 and 1.5 (the argument,
// in hundredths) in the same run, with the pictures of that ratio.
// Goals: at ratio 2 the redraw within 3 times its ratio-1 time, and a drag
// step within 2 ms.
//
//   build/bin/bench_cards_model

#include "BenchPictures.h"

#include "cards/TestTable.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace {

// The ten Spider columns at the large size, with the tableau fans.
void CreateSpiderColumns(TestTable& table)
{
    for (int i = 0; i < 10; ++i) {
        StackRef s = table.CreateStack(0);
        s->mPosX = 10 + i * 126;
        s->mPosY = 10;
        s->mFaceDownDisplaceY = 0.07;
        s->mFaceUpDisplaceY = 0.26;
        s->mFullNumCards = 13;
    }
}

// Shuffle two packs and draw all 104 cards out of the deck.
void BM_ShuffleAndDraw104(benchmark::State& state)
{
    DeckClass deck(2, 3);
    int deal = 1;
    for (auto _ : state) {
        deck.Shuffle(deal++);
        while (CardRef c = deck.DrawCard())
            benchmark::DoNotOptimize(c.get());
    }
}
BENCHMARK(BM_ShuffleAndDraw104);

// A Spider deal: shuffle two packs, 54 cards onto the ten columns (the top
// card of each face up), the other 50 onto the stock.
void BM_ShuffleAndDealSpider(benchmark::State& state)
{
    TestTable table(1280, 800, 3, 1.0);
    table.mDeck = std::make_unique<DeckClass>(2, 3);
    CreateSpiderColumns(table);
    StackRef stock = table.CreateStack(0);
    stock->mPosX = 1150;
    stock->mPosY = 640;
    int deal = 1;
    for (auto _ : state) {
        for (const StackRef& s : table.mStacks) {
            s->mTopCard.reset();
            s->mBottomCard.reset();
        }
        table.mDeck->Shuffle(deal++);
        for (int i = 0; i < 54; ++i)
            table.mStacks[i % 10]->AddCard(table.mDeck->DrawCard());
        for (int i = 0; i < 10; ++i)
            table.mStacks[i]->mTopCard->mFace = 1;
        while (CardRef c = table.mDeck->DrawCard())
            stock->AddCard(c);
    }
}
BENCHMARK(BM_ShuffleAndDealSpider);

// All 104 cards of a Spider game in the ten columns (some face down), the
// whole table erased and every column laid out and drawn at the large size
// into a 1280 x 800 buffer.
void BM_DrawSpiderTable104(benchmark::State& state)
{
    TestTable table(1280, 800, 3, state.range(0) / 100.0);
    table.mDeck = std::make_unique<DeckClass>(2, 3);
    table.mDeck->Shuffle(7);
    CreateSpiderColumns(table);
    for (int i = 0; i < 104; ++i) {
        CardRef c = table.mDeck->DrawCard();
        c->mFace = i < 40 ? 2 : 1;
        table.mStacks[i % 10]->AddCard(c);
    }
    for (auto _ : state) {
        table.DrawAll();
        table.FlipBuffer();
    }
    state.counters["cards"] = 104;
    state.counters["ratio"] = table.BufferPixelRatio();
    state.counters["picture_ratio"] = table.mDeck->mDeck.front()->mPicture.devicePixelRatio();
}
BENCHMARK(BM_DrawSpiderTable104)->Arg(100)->Arg(200)->Arg(150)->Unit(benchmark::kMicrosecond);

// One drag step of a 12-card run: put back the old background, save the new
// one, draw the run and flip.
void BM_DragStep12(benchmark::State& state)
{
    TestTable table(1280, 800, 3, state.range(0) / 100.0);
    table.mDeck = std::make_unique<DeckClass>(1, 3);
    StackRef column = table.CreateStack(0);
    column->mPosX = 10;
    column->mPosY = 10;
    column->mFaceUpDisplaceY = 0.26;
    for (int i = 0; i < 13; ++i) {
        CardRef c = table.mDeck->DrawCard();
        c->mFace = 1;
        column->AddCard(c);
    }
    CreateSpiderColumns(table);
    table.DrawAll();

    const CardRef grabbed = column->mBottomCard->mNextCard;
    table.Lift(grabbed, grabbed->mPosX + 20, grabbed->mPosY + 20);

    int step = 0;
    for (auto _ : state) {
        const int x = 200 + (step % 40) * 17;
        const int y = 50 + (step % 23) * 7;
        ++step;
        table.mDragStack->SetPositionFromGrabPosition(x, y);
        table.mDragStack->Draw();
        table.FlipBuffer();
    }
    state.counters["run"] = table.mDragStack->GetNumCards(3);
    state.counters["ratio"] = table.BufferPixelRatio();
}
BENCHMARK(BM_DragStep12)->Arg(100)->Arg(200)->Arg(150)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BenchPictures::Install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
