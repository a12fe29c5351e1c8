// The stock: turning cards, taking the turned cards back (redeal), the fan
// of "Klondike Deal 3", and the stock count in the status line.

#include "PatienceTestSupport.h"

#include "cards/CardClass.h"
#include "cards/StackClass.h"
#include "engine/TableClass.h"

#include <gtest/gtest.h>

using namespace PatienceTest;

namespace {

// The stock of deal 1, bottom to top.
const char* const kDealOneStock = "#6C #JC #7C #2H #8C #KS #6S #5D #AS #6D #3H #8H #4H #8S #8D #KH #3D #2C #KC "
                                  "#AD #9H #10S #10D #JS";

} // namespace

TEST(KlondikeStock, TurnOneTurnsOneCardAndRedealsTheWaste)
{
    TableHarness h;
    UseRules(h);
    h.NewGame("Klondike Deal 1", 1);
    ASSERT_EQ(h.StackDump(kStock), kDealOneStock);

    ClickStock(h);
    EXPECT_EQ(h.StackDump(kWaste), "JS");
    EXPECT_EQ(Count(h, kStock), 23);
    EXPECT_EQ(h.Window().mStockText, "23");
    EXPECT_EQ(h.Moves(), 1);
    EXPECT_EQ(h.UndoLevels(), 1);
    EXPECT_EQ(h.Score(), -52);

    h.Undo();
    EXPECT_EQ(h.StackDump(kStock), kDealOneStock);
    EXPECT_EQ(h.StackDump(kWaste), "");
    EXPECT_EQ(h.Window().mStockText, "24");
    EXPECT_EQ(h.Moves(), 0);

    // Every card turned, none played: a click on the empty stock takes the
    // waste back in its first order; an undo level, no move.
    std::vector<int> counts;
    for (int i = 0; i < 24; ++i) {
        ClickStock(h);
        counts.push_back(h.Window().mStockText.toInt());
    }
    EXPECT_EQ(counts.front(), 23);
    EXPECT_EQ(counts.back(), 0);
    EXPECT_EQ(h.Moves(), 24);
    EXPECT_EQ(Count(h, kWaste), 24);
    EXPECT_EQ(h.Table().GetStackFromID(kWaste)->mTopCard->mRank, 6); // 6C, the stock's bottom card

    ClickStock(h);
    EXPECT_EQ(h.StackDump(kStock), kDealOneStock);
    EXPECT_EQ(h.StackDump(kWaste), "");
    EXPECT_EQ(h.Window().mStockText, "24");
    EXPECT_EQ(h.Moves(), 24);
    EXPECT_EQ(h.UndoLevels(), 25);
    EXPECT_EQ(h.Score(), -52);

    ClickStock(h);
    EXPECT_EQ(h.StackDump(kWaste), "JS");
    EXPECT_EQ(h.Window().mStockText, "23");
    EXPECT_EQ(CheckInvariants(h), "");

    // Undo the redeal: the waste is back.
    h.Undo();
    h.Undo();
    EXPECT_EQ(Count(h, kWaste), 24);
    EXPECT_EQ(h.Window().mStockText, "0");
}

TEST(KlondikeStock, EmptyStockAndWasteDoNothing)
{
    for (const char* game : {"Klondike Deal 1", "Klondike Deal 3"}) {
        SCOPED_TRACE(game);
        TableHarness h;
        UseRules(h);
        h.NewGame(game, 1);
        Arrange(h, {{kT1, "KH"}}, kT2, 1);
        h.Window().mStockText = "stale";
        const State before = Snapshot(h);
        ClickStock(h);
        EXPECT_EQ(Snapshot(h), before);
        EXPECT_EQ(h.UndoLevels(), 0);
        EXPECT_EQ(h.Window().mStockText, "0");
    }
}

TEST(KlondikeStock, TurnThreeFillsTheFan)
{
    TableHarness h;
    UseRules(h);
    h.NewGame("Klondike Deal 3", 1);

    // The stock's top card is turned first and lies at the bottom of the
    // fan; the waste stays empty.
    ClickStock(h);
    EXPECT_EQ(h.StackDump(kFan), "JS 10D 10S");
    EXPECT_EQ(h.StackDump(kWaste), "");
    EXPECT_EQ(h.Window().mStockText, "21");
    EXPECT_EQ(h.Moves(), 1);
    EXPECT_EQ(h.UndoLevels(), 1);

    // The next draw lays the fan onto the waste in its order.
    ClickStock(h);
    EXPECT_EQ(h.StackDump(kWaste), "JS 10D 10S");
    EXPECT_EQ(h.StackDump(kFan), "9H AD KC");
    EXPECT_EQ(h.Window().mStockText, "18");
    EXPECT_EQ(h.Moves(), 2);

    const char* const fans[] = {"2C 3D KH", "8D 8S 4H", "8H 3H 6D", "AS 5D 6S", "KS 8C 2H", "7C JC 6C"};
    for (const char* fan : fans) {
        ClickStock(h);
        EXPECT_EQ(h.StackDump(kFan), fan);
    }
    EXPECT_EQ(h.Window().mStockText, "0");
    EXPECT_EQ(Count(h, kWaste), 21);
    EXPECT_EQ(h.Moves(), 8);

    // The redeal takes the fan too and restores the first order.
    ClickStock(h);
    EXPECT_EQ(h.StackDump(kStock), kDealOneStock);
    EXPECT_EQ(h.StackDump(kFan), "");
    EXPECT_EQ(h.StackDump(kWaste), "");
    EXPECT_EQ(h.Window().mStockText, "24");
    EXPECT_EQ(h.Moves(), 8);
    EXPECT_EQ(h.UndoLevels(), 9);
    EXPECT_EQ(h.Score(), -52);
    EXPECT_EQ(CheckInvariants(h), "");

    h.Undo();
    EXPECT_EQ(h.StackDump(kFan), "7C JC 6C");
    EXPECT_EQ(Count(h, kWaste), 21);
    EXPECT_EQ(h.Window().mStockText, "0");
}

TEST(KlondikeStock, TurnThreeWithFewCardsLeft)
{
    const struct
    {
        const char* stock;
        const char* fan;
    } rows[] = {
        {"#2C", "2C"},
        {"#2C #3C", "3C 2C"},
        {"#2C #3C #4C", "4C 3C 2C"},
        {"#2C #3C #4C #5C", "5C 4C 3C"},
    };
    TableHarness h;
    UseRules(h);
    h.NewGame("Klondike Deal 3", 1);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stock);
        Arrange(h, {{kStock, r.stock}, {kWaste, "KH"}, {kFan, "9S 9D"}}, kT1, 2);
        const int moves = h.Moves();
        ClickStock(h);
        EXPECT_EQ(h.StackDump(kFan), r.fan);
        EXPECT_EQ(h.StackDump(kWaste), "KH 9S 9D");
        EXPECT_EQ(h.Moves(), moves + 1);
        EXPECT_EQ(h.UndoLevels(), 1);
        EXPECT_EQ(h.Window().mStockText, QString::number(Count(h, kStock)));
    }
}

// With the stock and the waste empty and cards left only in the fan, a
// click on the stock takes them back (else the fan's lower cards could never
// be reached again).
TEST(KlondikeStock, TurnThreeRedealsCardsLeftOnlyInTheFan)
{
    TableHarness h;
    UseRules(h);
    h.NewGame("Klondike Deal 3", 1);
    Arrange(h, {{kFan, "5C 6D 7S"}}, kT1, 2);
    ClickStock(h);
    EXPECT_EQ(h.StackDump(kStock), "#7S #6D #5C");
    EXPECT_EQ(h.StackDump(kFan), "");
    EXPECT_EQ(h.StackDump(kWaste), "");
    EXPECT_EQ(h.Window().mStockText, "3");
    EXPECT_EQ(h.Moves(), 0);
    EXPECT_EQ(h.UndoLevels(), 1);

    // Turned again in the same order.
    ClickStock(h);
    EXPECT_EQ(h.StackDump(kFan), "5C 6D 7S");

    h.Undo();
    h.Undo();
    EXPECT_EQ(h.StackDump(kFan), "5C 6D 7S");
    EXPECT_EQ(h.StackDump(kStock), "");
}

// Only the fan's top card can be taken; while the fan holds cards a press
// where the waste lies reaches the fan; once the fan is empty the waste's
// top card can be taken.
TEST(KlondikeStock, FanPresses)
{
    TableHarness h;
    UseRules(h);
    h.NewGame("Klondike Deal 3", 1);
    Arrange(h, {{kWaste, "9H"}, {kFan, "9D 4C 8S"}, {kT1, "10S"}}, kStock, 2);
    const StackRef fan = h.Table().GetStackFromID(kFan);
    const int ch = h.Table().GetCardHeight();
    int x = 0;
    int y = 0;
    h.Table().GetStackFromID(kT1)->GetNextTopCardPosition(x, y);

    // The visible left edge of the fan's lowest card, which lies exactly
    // over the waste: neither it nor the waste's top card is lifted, though
    // both would fit on the ten.
    const QPoint lowEdge(fan->mPosX + 2, fan->mPosY + ch / 2);
    h.Drag(lowEdge, lowEdge + QPoint(x - fan->mPosX, y - fan->mPosY));
    EXPECT_EQ(h.StackDump(kT1), "10S");
    EXPECT_EQ(h.StackDump(kFan), "9D 4C 8S");
    EXPECT_EQ(h.StackDump(kWaste), "9H");
    EXPECT_EQ(h.UndoLevels(), 0);

    // The top card is taken.
    Arrange(h, {{kWaste, "10C"}, {kFan, "AC 2D 9H"}, {kT1, "10S"}}, kStock, 2);
    EXPECT_TRUE(h.DragCard(kFan, 2, kT1));
    EXPECT_EQ(h.StackDump(kT1), "10S 9H");
    EXPECT_EQ(h.StackDump(kFan), "AC 2D");
    EXPECT_EQ(h.Score(), -52);

    // From the fan to a foundation: 3 points, as from the waste.
    Arrange(h, {{kWaste, "10C"}, {kFan, "2D AC"}}, kStock, 2);
    EXPECT_TRUE(h.DragCard(kFan, 1, kF1));
    EXPECT_EQ(h.Score(), -52 + 3);
    EXPECT_EQ(h.StackDump(kFan), "2D");

    // The fan's last card gone, the waste's top card is next.
    Arrange(h, {{kWaste, "9H"}, {kFan, "2D"}, {kT1, "10S"}, {kT2, "3C"}}, kStock, 2);
    EXPECT_TRUE(h.DragCard(kFan, 0, kT2));
    EXPECT_EQ(h.StackDump(kFan), "");
    EXPECT_TRUE(h.DragCard(kWaste, 0, kT1));
    EXPECT_EQ(h.StackDump(kT1), "10S 9H");
    EXPECT_EQ(h.StackDump(kWaste), "");

    // The fan takes no drop.
    Arrange(h, {{kFan, "9H"}, {kT1, "8S"}}, kStock, 2);
    EXPECT_FALSE(h.DragCard(kT1, 0, kFan));
    EXPECT_EQ(h.StackDump(kFan), "9H");
    EXPECT_EQ(h.UndoLevels(), 0);
}
