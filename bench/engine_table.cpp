// Table speed on a Spider table at the large card size in 1280 x 800: a full
// repaint (layout, every stack drawn, the whole table shown) and one step of
// dragging a 12-card run, through the real table and its mouse events.
//
//   build/bin/bench_engine_table

#include "cards/CardClass.h"
#include "cards/DeckClass.h"
#include "cards/DragStackClass.h"
#include "cards/StackClass.h"
#include "engine/EngineGlobals.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "platform/Ticks.h"
#include "resources/Resources.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace {

// Ten columns, stock and waste as the Spider games place them; all 104
// cards in the columns: column 0 holds 2 face-down cards under a 12-card
// face-up run, the others 4 face down under 6 face up.
class BenchSpider : public GameClass
{
public:
    void Constructor() override
    {
        mName = QStringLiteral("Spider");
        GameClass::Constructor();
    }
    void Initialize() override
    {
        TableClass* table = Globals::gTable;
        table->InitializeStacks();
        mColumns.clear();
        for (int i = 0; i < 10; ++i) {
            StackRef s = table->CreateStack(0);
            s->mFaceUpDisplaceY = 0.26;
            s->mFaceDownDisplaceY = 0.07;
            s->mAutoFlip = true;
            s->mFullNumCards = 13;
            mColumns.push_back(s);
        }
        mStock = table->CreateStack(17);
        mWaste = table->CreateStack(0);
        SetStackPositions();
    }
    void SetStackPositions() override
    {
        TableClass* table = Globals::gTable;
        const int cw = table->GetCardWidth();
        const int ch = table->GetCardHeight();
        const int left = (table->width() - 10 * cw - 9 * 5 - cw - 20) / 2;
        for (int i = 0; i < 10; ++i) {
            mColumns[std::size_t(i)]->mPosX = left + i * (cw + 5);
            mColumns[std::size_t(i)]->mPosY = 5;
        }
        mStock->mPosX = left + 10 * (cw + 5) + 15;
        mStock->mPosY = 5;
        mWaste->mPosX = mStock->mPosX;
        mWaste->mPosY = 5 + ch + 10;
    }
    void InitialDeal() override
    {
        DeckClass* deck = Globals::gTable->mDeck.get();
        for (int i = 0; i < 14; ++i) {
            CardRef c = deck->DrawCard();
            c->mFace = i < 2 ? 2 : 1;
            mColumns[0]->AddCard(c);
        }
        for (int col = 1; col < 10; ++col)
            for (int i = 0; i < 10; ++i) {
                CardRef c = deck->DrawCard();
                c->mFace = i < 4 ? 2 : 1;
                mColumns[std::size_t(col)]->AddCard(c);
            }
    }
    void MouseDown(int x, int y) override
    {
        for (const StackRef& s : mColumns)
            if (CardRef c = s->GetCardFromPoint(x, y); c && c->mFace == 1)
                Globals::gTable->SelectCard(c);
    }

    std::vector<StackRef> mColumns;
    StackRef mStock, mWaste;
};

struct BenchTable
{
    explicit BenchTable(bool shown)
    {
        Globals::CreateGameObjectFromName = [](const QString&) -> std::unique_ptr<GameClass> {
            auto game = std::make_unique<BenchSpider>();
            game->Construct();
            return game;
        };
        Platform::SetTickSource(&ticks);
        window.resize(1280, 800);
        table = new TableClass(&window);
        table->setGeometry(0, 0, 1280, 800);
        table->InitializeBuffer();
        if (shown) {
            window.show();
            for (int i = 0; i < 200 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i) {
                QCoreApplication::processEvents();
                QThread::msleep(5);
            }
        }
        table->NewGame(QStringLiteral("Spider"), 7);
        table->ChangeCardSize(3);
    }
    ~BenchTable()
    {
        Platform::SetTickSource(nullptr);
        Globals::CreateGameObjectFromName = nullptr;
    }

    BenchSpider& Game() { return static_cast<BenchSpider&>(*table->mCurrentGame); }

    Platform::SteppingTickSource ticks{1};
    QWidget window;
    TableClass* table = nullptr;
};

// The whole table: layout, every stack drawn into the buffer and the
// buffer shown (a repaint of the visible control).
void BM_TableRepaint(benchmark::State& state)
{
    BenchTable bench(true);
    for (auto _ : state)
        bench.table->repaint();
    state.counters["cards"] = double(bench.table->mDeck->mDeck.size());
}
BENCHMARK(BM_TableRepaint)->Unit(benchmark::kMicrosecond);

// Draw(true) alone: every stack drawn into the buffer, the buffer flipped
// to the visible control.
void BM_TableDrawAndFlip(benchmark::State& state)
{
    BenchTable bench(true);
    for (auto _ : state)
        bench.table->Draw(true);
}
BENCHMARK(BM_TableDrawAndFlip)->Unit(benchmark::kMicrosecond);

// One drag step of a 12-card run through the table's mouse handling: the
// run follows the pointer, its save-under exchanged, the area flipped.
// state.range(0): 1 on a visible table, 0 hidden (buffer only).
void BM_TableDragStep12(benchmark::State& state)
{
    BenchTable bench(state.range(0) != 0);
    const StackRef column = bench.Game().mColumns[0];
    CardClass* grabbed = column->mBottomCard->mNextCard->mNextCard.get();
    const int x0 = grabbed->mPosX + 20;
    const int y0 = grabbed->mPosY + 5;
    bench.table->Event_MouseDown(x0, y0);
    bench.table->Event_MouseDrag(x0 + 3, y0 + 3);
    if (!bench.table->mDragStack) {
        state.SkipWithError("no run lifted");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        const int x = 200 + (step % 40) * 17;
        const int y = 50 + (step % 23) * 7;
        ++step;
        bench.table->Event_MouseDrag(x, y);
    }
    state.counters["run"] = bench.table->mDragStack->GetNumCards(3);
    bench.table->Event_MouseUp(x0, y0);
}
BENCHMARK(BM_TableDragStep12)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (Resources::Picture(QStringLiteral("cardMask_110")).isNull()) {
        fprintf(stderr, "The card pictures are missing: build the resources first.\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
