// Deals by number: the cards of deal 1 of each game (frozen: they follow
// from the deck's shuffle and the deal order, which saved winnable-deal
// lists rely on), and the shape of every deal over many numbers.

#include "PatienceTestSupport.h"

#include "cards/CardClass.h"
#include "cards/DeckClass.h"
#include "cards/StackClass.h"
#include "engine/TableClass.h"

#include <gtest/gtest.h>

using namespace PatienceTest;

// Deal 1 hands the cards out as 7S AH QD 4C 6H KD 9D 3S QC QH 7H 4S JH 5S
// 10C 4D 5H 9S AC 7D 10H 2D QS 5C JD 2S 9C 3C 6C JC 7C 2H 8C KS 6S 5D AS 6D
// 3H 8H 4H 8S 8D KH 3D 2C KC AD 9H 10S 10D JS.
TEST(PatienceDeal, DealOneOfEachGame)
{
    // Klondike: column by column, column k gets k cards with the last face
    // up (the 1st card to tableau1, the 22nd at the bottom of tableau7, the
    // 28th on top of it); the 29th card lies at the bottom of the stock and
    // the 52nd on top.
    const QString klondike = "0: \n1: \n2: \n3: \n"
                             "4: 7S\n"
                             "5: #AH QD\n"
                             "6: #4C #6H KD\n"
                             "7: #9D #3S #QC QH\n"
                             "8: #7H #4S #JH #5S 10C\n"
                             "9: #4D #5H #9S #AC #7D 10H\n"
                             "10: #2D #QS #5C #JD #2S #9C 3C\n"
                             "11: #6C #JC #7C #2H #8C #KS #6S #5D #AS #6D #3H #8H #4H #8S #8D #KH #3D #2C #KC "
                             "#AD #9H #10S #10D #JS\n"
                             "12: ";
    // Free Cell: seven cards to each of the first four columns, six to the
    // others, every card face up.
    const QString freeCell = "0: \n1: \n2: \n3: \n"
                             "4: 7S AH QD 4C 6H KD 9D\n"
                             "5: 3S QC QH 7H 4S JH 5S\n"
                             "6: 10C 4D 5H 9S AC 7D 10H\n"
                             "7: 2D QS 5C JD 2S 9C 3C\n"
                             "8: 6C JC 7C 2H 8C KS\n"
                             "9: 6S 5D AS 6D 3H 8H\n"
                             "10: 4H 8S 8D KH 3D 2C\n"
                             "11: KC AD 9H 10S 10D JS\n"
                             "12: \n13: \n14: \n15: ";
    const struct
    {
        const char* game;
        QString dump;
        const char* stockText;
    } rows[] = {
        {"Klondike Deal 1", klondike, "24"},
        {"Klondike Deal 3", klondike + "\n13: ", "24"},
        {"Free Cell", freeCell, ""},
    };
    TableHarness h;
    UseRules(h);
    for (const auto& r : rows) {
        GameClass* game = h.NewGame(r.game, 1);
        ASSERT_TRUE(game) << r.game;
        EXPECT_EQ(game->mName, QString::fromLatin1(r.game));
        EXPECT_EQ(h.Dump(), r.dump) << r.game;
        EXPECT_EQ(h.Window().mStockText, QString::fromLatin1(r.stockText)) << r.game;
        EXPECT_EQ(h.Table().mDeck->mTopCardIndex, -1) << r.game;
        EXPECT_EQ(h.Moves(), 0);
        EXPECT_EQ(h.UndoLevels(), 0);
        EXPECT_EQ(h.Score(), -52);
        EXPECT_FALSE(h.Won());
        EXPECT_EQ(CheckInvariants(h), "") << r.game;
    }
}

TEST(PatienceDeal, EveryDealHasTheGamesShape)
{
    TableHarness h;
    UseRules(h);
    for (const char* name : {"Klondike Deal 1", "Klondike Deal 3", "Free Cell"}) {
        const bool klondike = QLatin1String(name) != QLatin1String("Free Cell");
        for (int i = 0; i <= 150; ++i) {
            // Spread over the whole range, the last number included.
            const int number = i == 150 ? 999999999 : 1 + int((qint64(i) * 6700417) % 999999999);
            if (h.Game())
                h.Game()->mStarted = false;
            h.NewGame(name, number);
            SCOPED_TRACE(testing::Message() << name << " deal " << number);
            ASSERT_EQ(CheckInvariants(h), "");
            for (int id = 0; id < 4; ++id)
                EXPECT_EQ(Count(h, id), 0);
            if (klondike) {
                for (int k = 1; k <= 7; ++k) {
                    const StackRef column = h.Table().GetStackFromID(kT1 + k - 1);
                    EXPECT_EQ(column->GetNumCards(3), k);
                    EXPECT_EQ(column->GetNumCards(1), 1);
                    EXPECT_EQ(column->mTopCard->mFace, 1);
                }
                EXPECT_EQ(h.Table().GetStackFromID(kStock)->GetNumCards(2), 24);
                EXPECT_EQ(Count(h, kWaste), 0);
                EXPECT_EQ(h.Window().mStockText, "24");
            } else {
                for (int k = 1; k <= 8; ++k)
                    EXPECT_EQ(h.Table().GetStackFromID(fT1 + k - 1)->GetNumCards(1), k <= 4 ? 7 : 6);
                for (int id = fR1; id <= fR4; ++id)
                    EXPECT_EQ(Count(h, id), 0);
            }
            EXPECT_EQ(h.UndoLevels(), 0);
            EXPECT_EQ(h.Moves(), 0);
        }
    }
}

// A game without a stock shows no stock count, also after another game
// showed one and after an undo.
TEST(PatienceDeal, FreeCellClearsTheStockCount)
{
    TableHarness h;
    UseRules(h);
    h.NewGame("Klondike Deal 1", 3);
    EXPECT_EQ(h.Window().mStockText, "24");
    h.Game()->mStarted = false;
    h.NewGame("Free Cell", 3);
    EXPECT_EQ(h.Window().mStockText, "");

    h.Window().mStockText = "24";
    ASSERT_TRUE(h.DragCard(fT1, 6, fR1));
    h.Undo();
    EXPECT_EQ(h.Window().mStockText, "");
}
