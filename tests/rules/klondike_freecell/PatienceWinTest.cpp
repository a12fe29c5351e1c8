// Scripted wins: each game played to the end through the table's own
// gestures; the win is announced once and counted once in the statistics,
// and nothing a player (or automatic play) does afterwards counts it again
// or starts the clock.

#include "PatienceTestSupport.h"

#include "cards/CardClass.h"
#include "cards/StackClass.h"
#include "engine/GameTimerClass.h"
#include "engine/TableClass.h"
#include "store/GlobalPrefsClass.h"
#include "store/PrefsDatabaseClass.h"

#include <gtest/gtest.h>

using namespace PatienceTest;

namespace {

// The cards in the order they go to the foundations: aces (clubs, diamonds,
// hearts, spades), then twos, and so on.
QString PlayOrder(int p)
{
    return TableHarness::CardName(p / 4 + 1, p % 4 + 1);
}

// "AC 2C ... " up to `rank` of a suit.
QByteArray SuitUpTo(int suit, int rank)
{
    QStringList cards;
    for (int r = 1; r <= rank; ++r)
        cards << TableHarness::CardName(r, suit);
    return cards.join(' ').toLatin1();
}

int WinSheets(const TableHarness& h)
{
    int n = 0;
    for (const auto& sheet : h.Sheets())
        if (sheet.kind == GameSheet::Kind::Win)
            ++n;
    return n;
}

// The game is won, announced once and counted once; then every way back
// into the rules leaves it so.
// `played`: every card reached the foundations in play (so each scored).
void ExpectWonOnce(TableHarness& h, const char* game, bool played = true)
{
    SCOPED_TRACE(game);
    GameClass* g = h.Game();
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->mWon);
    if (played) {
        EXPECT_EQ(CheckInvariants(h), "");
        EXPECT_EQ(h.Score(), g->mScore->mStartingScore - 52 + 156);
    }

    auto check = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(WinSheets(h), 1);
        const StatClass stats = h.Database().GetStats(QString::fromLatin1(game)).Value();
        EXPECT_EQ(stats.mWins, 1);
        EXPECT_EQ(stats.mTotal, 1);
        EXPECT_EQ(h.Database().GetUnsyncedWinnableGames(QString::fromLatin1(game)).Value().size(), 1);
        EXPECT_EQ(h.Finder().mShowCount, 1);
        EXPECT_FALSE(g->mTimer->IsRunning());
        EXPECT_EQ(h.UndoLevels(), 0);
        EXPECT_FALSE(h.Window().mUndoEnabled);
        EXPECT_FALSE(h.Window().mAutoPlayEnabled);
    };
    check("at the win");

    const State won = Snapshot(h);
    g->AutoPlay();
    check("Auto Play called on the won game");
    g->CheckForWin();
    check("the win test run again");
    g->MouseDoubleClick(h.CardPoint(0, 12).x(), h.CardPoint(0, 12).y());
    check("a double-click on the won game");
    h.AutoPlay();
    const QPoint p = h.CardPoint(0, 12);
    h.Drag(p, QPoint(p.x() + 300, p.y() + 300));
    h.ContextClick(p.x(), p.y());
    check("gestures on the won table");
    EXPECT_EQ(Snapshot(h), won);
}

} // namespace

// Columns hold the aces to sevens so that each top card is the next to
// play; the stock holds the eights to kings in playing order. Auto Play, then
// turn and play the stock card by card.
TEST(PatienceWin, TurnOneByStockAndAutoPlay)
{
    QStringList order;
    for (int p = 27; p >= 0; --p)
        order << PlayOrder(p);
    for (int p = 51; p >= 28; --p)
        order << PlayOrder(p);
    TableHarness h;
    UseRules(h);
    h.DealInOrder("Klondike Deal 1", order);
    EXPECT_EQ(h.StackDump(kT7), "#2H #2D #2C #AS #AH #AD AC");

    h.AutoPlay();
    int onFoundations = 0;
    for (int id = kF1; id <= kF4; ++id)
        onFoundations += Count(h, id);
    EXPECT_EQ(onFoundations, 28);
    EXPECT_EQ(h.Moves(), 28);
    EXPECT_EQ(h.UndoLevels(), 1);

    for (int i = 0; i < 24; ++i) {
        EXPECT_FALSE(h.Won());
        ClickStock(h);
        h.AutoPlay();
    }
    EXPECT_EQ(h.Moves(), 28 + 24 + 24);
    ExpectWonOnce(h, "Klondike Deal 1");
}

// The same with three cards turned at a time: each turn of three is played
// from the fan's top down; the last three by double-clicks, the last of
// which wins.
TEST(PatienceWin, TurnThreeByFanAndDoubleClicks)
{
    QStringList order;
    for (int p = 27; p >= 0; --p)
        order << PlayOrder(p);
    QStringList stockTopFirst;
    for (int g = 0; g < 8; ++g)
        for (int t = 2; t >= 0; --t)
            stockTopFirst << PlayOrder(28 + 3 * g + t);
    for (int i = stockTopFirst.size() - 1; i >= 0; --i)
        order << stockTopFirst[i];
    TableHarness h;
    UseRules(h);
    h.DealInOrder("Klondike Deal 3", order);

    h.AutoPlay();
    for (int g = 0; g < 7; ++g) {
        ClickStock(h);
        EXPECT_EQ(Count(h, kFan), 3);
        h.AutoPlay();
        EXPECT_EQ(Count(h, kFan), 0);
        EXPECT_EQ(Count(h, kWaste), 0);
    }
    ClickStock(h);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(h.Won());
        const QPoint top = TopPoint(h, kFan);
        h.AdvanceTicks(1000);
        h.DoubleClick(top.x(), top.y());
    }
    ExpectWonOnce(h, "Klondike Deal 3");
}

// Free Cell dealt in suit order (each of the first four columns an ace to
// seven, ace on top; the others eight to king), played card by card onto the
// foundations by hand; the last drop wins.
TEST(PatienceWin, FreeCellByHand)
{
    QStringList order;
    for (int suit = 1; suit <= 4; ++suit)
        for (int rank = 7; rank >= 1; --rank)
            order << TableHarness::CardName(rank, suit);
    for (int suit = 1; suit <= 4; ++suit)
        for (int rank = 13; rank >= 8; --rank)
            order << TableHarness::CardName(rank, suit);
    TableHarness h;
    UseRules(h);
    h.DealInOrder("Free Cell", order);
    EXPECT_EQ(h.StackDump(fT1), "7C 6C 5C 4C 3C 2C AC");

    int drops = 0;
    for (int guard = 0; guard < 60 && !h.Won(); ++guard) {
        for (int column = fT1; column <= fT8; ++column) {
            const StackRef stack = h.Table().GetStackFromID(column);
            if (stack->IsEmpty())
                continue;
            const CardClass* top = stack->mTopCard.get();
            int target = -1;
            for (int f = fF1; f <= fF4 && target < 0; ++f) {
                const StackRef foundation = h.Table().GetStackFromID(f);
                if (top->mRank == 1 ? foundation->IsEmpty()
                                    : foundation->mTopCard && foundation->mTopCard->mSuit == top->mSuit
                                          && foundation->mTopCard->mRank == top->mRank - 1)
                    target = f;
            }
            if (target >= 0) {
                ASSERT_TRUE(h.DragCard(column, Count(h, column) - 1, target));
                ++drops;
                break;
            }
        }
    }
    EXPECT_EQ(drops, 52);
    EXPECT_EQ(h.Moves(), 52);
    ExpectWonOnce(h, "Free Cell");
}

// The last card dropped by hand while automatic play follows every release:
// the win is still announced and counted once, and the clock stays stopped.
TEST(PatienceWin, LastDropWithAlwaysAutoPlay)
{
    const struct
    {
        const char* game;
        int from;
        int foundation;
    } rows[] = {
        {"Klondike Deal 1", kWaste, kF4},
        {"Klondike Deal 3", kFan, kF4},
        {"Free Cell", fR2, fF4},
    };
    for (const auto& r : rows) {
        TableHarness h;
        UseRules(h);
        h.Prefs().SetAlwaysAutoPlay(true);
        h.NewGame(r.game, 1);
        const QByteArray clubs = SuitUpTo(1, 13), diamonds = SuitUpTo(2, 13), hearts = SuitUpTo(3, 13),
                         spades = SuitUpTo(4, 12);
        Arrange(h,
                {{0, clubs.constData()},
                 {1, diamonds.constData()},
                 {2, hearts.constData()},
                 {3, spades.constData()},
                 {r.from, "KS"}},
                r.from, 1);
        EXPECT_FALSE(h.Won());
        h.Game()->CheckForWin();
        EXPECT_FALSE(h.Won()) << r.game; // a card left in the waste, the fan or a reserve
        ASSERT_TRUE(h.DragCard(r.from, 0, r.foundation)) << r.game;
        EXPECT_EQ(h.Score(), -52 + 3);
        ExpectWonOnce(h, r.game, false);
    }
}
