// The Spider games' stacks (order, IDs, outlines, fans, help texts) and their
// places on tables of several widths at the three card sizes.

#include "SpiderTestSupport.h"

using namespace SpiderTest;

namespace {

// One row per game: the number of stacks it makes, and the help texts its columns and its waste
// must show; 13 stacks means the game also has the holder of set-aside cards.
struct Variant
{
    const char* name;
    int stacks;
    const char* tableauHelp;
    const char* wasteHelp;
};

const Variant kVariants[] = {
    {"Spider", 12, "Tableau: Builds downward regardless of suit or color.",
     "Waste: Holds discarded in-suit sequences from Kings down to Aces."},
    {"Spider One Suit", 13, "Tableau: Builds downward.", "Waste: Holds discarded sequences from Kings down to Aces."},
    {"Spider Two Suits", 13, "Tableau: Builds downward regardless of suit or color.",
     "Waste: Holds discarded sequences from Kings down to Aces."},
};

TEST(SpiderStacks, MadeInOrderWithTheirOutlinesFansAndHelpTexts)
{
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        SpiderTable t;
        SpiderGameClass* game = t.NewGame(QString::fromLatin1(v.name), 5);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->mName, QString::fromLatin1(v.name));
        ASSERT_EQ(int(t.Table().mStacks.size()), v.stacks);
        // IDs run from 0 to the count less one with each stack at its own index, so a lookup by ID
        // lands on the stack that carries that ID.
        for (int id = 0; id < v.stacks; ++id)
            EXPECT_EQ(t.Stack(id)->mStackID, id);

        for (int k = 1; k <= 10; ++k) {
            const StackRef s = t.Stack(Column(k));
            EXPECT_EQ(game->Tableau(k), s) << k;
            // Every column shares placeholder 0; the stock and the holder both use 18, and the
            // waste uses 14.
            EXPECT_EQ(s->mPlaceholder, t.Table().Placeholder(0));
            // Face-up cards fan further down than face-down ones (0.26 against 0.07), and no
            // column fans sideways.
            EXPECT_DOUBLE_EQ(s->mFaceUpDisplaceY, 0.26);
            EXPECT_DOUBLE_EQ(s->mFaceDownDisplaceY, 0.07);
            EXPECT_DOUBLE_EQ(s->mFaceUpDisplaceX, 0.0);
            EXPECT_DOUBLE_EQ(s->mFaceDownDisplaceX, 0.0);
            EXPECT_TRUE(s->mAutoFlip);
            EXPECT_EQ(s->mFullNumCards, 0);
            EXPECT_EQ(s->mHelpText, QString::fromLatin1(v.tableauHelp));
        }
        EXPECT_EQ(game->stock, t.Stack(kStock));
        EXPECT_EQ(game->stock->mPlaceholder, t.Table().Placeholder(18));
        EXPECT_FALSE(game->stock->mAutoFlip);
        EXPECT_DOUBLE_EQ(game->stock->mFaceUpDisplaceY, 0.0);
        EXPECT_EQ(game->stock->mHelpText, QStringLiteral("Stock: Deals 1 card to the end of each tableau column."));
        EXPECT_EQ(game->wastepile, t.Stack(kWaste));
        EXPECT_EQ(game->wastepile->mPlaceholder, t.Table().Placeholder(14));
        EXPECT_FALSE(game->wastepile->mAutoFlip);
        EXPECT_DOUBLE_EQ(game->wastepile->mFaceUpDisplaceY, 0.0);
        EXPECT_EQ(game->wastepile->mHelpText, QString::fromLatin1(v.wasteHelp));
        // The holder is placed at -10000, -10000, far off the table, out of sight.
        if (v.stacks == 13) {
            const StackRef holder = t.Stack(kHolder);
            EXPECT_EQ(holder->mPlaceholder, t.Table().Placeholder(18));
            EXPECT_TRUE(holder->mHelpText.isEmpty());
            EXPECT_FALSE(holder->mAutoFlip);
            EXPECT_EQ(holder->mPosX, -10000);
            EXPECT_EQ(holder->mPosY, -10000);
        }
    }
}

// Undo rebuilds the stacks as new objects, so a StackRef kept from before goes stale; the game's
// own pointers must follow the new stacks and keep IDs 7, 10 and 11.
TEST(SpiderStacks, UndoAndRestartMakeTheSameStacksWithTheSameIDs)
{
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        SpiderTable t;
        SpiderGameClass* game = t.NewGame(QString::fromLatin1(v.name), 11);
        const StackRef oldEighth = game->tableau8;
        // One stock deal is one move, so it leaves exactly one undo level to take back.
        t.ClickStock();
        ASSERT_EQ(t.h.UndoLevels(), 1);
        t.h.Undo();
        ASSERT_EQ(int(t.Table().mStacks.size()), v.stacks);
        EXPECT_NE(game->tableau8, oldEighth);   // made anew...
        EXPECT_EQ(game->tableau8->mStackID, 7); // ... with the same IDs
        EXPECT_EQ(game->tableau8, t.Stack(7));
        EXPECT_EQ(game->stock->mStackID, 10);
        EXPECT_EQ(game->wastepile->mStackID, 11);
        // After the undo, the ten cards the deal took are back, so the stock again holds 50.
        EXPECT_EQ(game->stock->GetNumCards(3), 50);
        EXPECT_EQ(t.h.Window().mStockText, QStringLiteral("50"));
        EXPECT_EQ(game->tableau8->mHelpText, QString::fromLatin1(v.tableauHelp));
    }
}

// Places for a width and a card size; the same in the three games.
struct LayoutCase
{
    int width;
    int size; // 1 small 60 x 82, 2 medium 80 x 109, 3 large 110 x 150
    // Columns touch: column k starts at left + (k - 1) card widths, with no gap between them.
    int left; // tableau1; each further column one card width on
    int stockX;
    // The waste shares the stock's x and sits below it at this y.
    int wasteY;
};

// clang-format off
const LayoutCase kLayouts[] = {
    {800, 1, 55, 685, 128},    // (800 - 690) / 2
    {801, 1, 55, 685, 128},    // 55.5: towards zero
    {1000, 2, 40, 880, 168},   // waste 5 + 163.5
    {1001, 2, 40, 880, 168},   // 40.5
    {600, 2, 5, 845, 168},     // narrower than the layout: left margin 5
    {1280, 3, 7, 1162, 230},   // (1280 - 1265) / 2 = 7.5
    {1281, 3, 8, 1163, 230},
    {1000, 3, 5, 1160, 230},   // stock and waste beyond the right edge
};
// clang-format on

TEST(SpiderLayout, ColumnsStockAndWastePerWidthAndCardSize)
{
    for (const Variant& v : kVariants) {
        for (const LayoutCase& c : kLayouts) {
            SCOPED_TRACE(testing::Message() << v.name << " width " << c.width << " size " << c.size);
            SpiderTable t(c.width, 700);
            SpiderGameClass* game = t.NewGame(QString::fromLatin1(v.name), 3);
            // The size changes after the deal, so the places checked below show that stacks and
            // dealt cards follow a size change.
            t.Table().ChangeCardSize(c.size);
            const int cw = CardSize(c.size).width();
            ASSERT_EQ(t.Table().GetCardWidth(), cw);
            ASSERT_EQ(t.Table().GetCardHeight(), CardSize(c.size).height());
            for (int k = 1; k <= 10; ++k) {
                // Worked: width 800 with small cards 60 wide; the layout spans 11.5 widths = 690,
                // so left = (800 - 690) / 2 = 55 and column 10 sits at 55 + 9 * 60 = 595; when the
                // layout is wider than the table, as at 600 with medium cards, left stays at 5.
                EXPECT_EQ(game->Tableau(k)->mPosX, c.left + (k - 1) * cw) << k;
                EXPECT_EQ(game->Tableau(k)->mPosY, 5) << k;
                // The dealt cards follow their column.
                EXPECT_EQ(game->Tableau(k)->mBottomCard->mPosX, c.left + (k - 1) * cw) << k;
            }
            // The stock stands half a card width past the tenth column, at left + 10.5 widths: 55
            // + 630 = 685 at width 800, and 5 + 1155 = 1160 at width 1000 with large cards, beyond
            // the right edge.
            EXPECT_EQ(game->stock->mPosX, c.stockX);
            EXPECT_EQ(game->stock->mPosY, 5);
            EXPECT_EQ(game->wastepile->mPosX, c.stockX);
            // The waste's y is 5 plus 1.5 card heights, cut towards zero: 5 + 123 = 128, 5 + 163.5
            // gives 168, 5 + 225 = 230.
            EXPECT_EQ(game->wastepile->mPosY, c.wasteY);
            if (v.stacks == 13) {
                EXPECT_EQ(t.Stack(kHolder)->mPosX, -10000);
                EXPECT_EQ(t.Stack(kHolder)->mPosY, -10000);
            }
        }
    }
}

TEST(SpiderLayout, FollowsTheTableWidthAtTheNextLayout)
{
    SpiderTable t(800, 600);
    SpiderGameClass* game = t.NewGame(QStringLiteral("Spider"), 3);
    ASSERT_EQ(game->tableau1->mPosX, 55);
    // SetStackPositions recomputes the places for the new width: (1000 - 690) / 2 = 155 for the
    // first column, 155 + 630 = 785 for the stock.
    t.Table().resize(1000, 600);
    game->SetStackPositions();
    EXPECT_EQ(game->tableau1->mPosX, 155);
    EXPECT_EQ(game->stock->mPosX, 785);
}

TEST(SpiderLayout, StatusLineShowsTheHelpTextOfTheStackUnderThePointer)
{
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        SpiderTable t;
        SpiderGameClass* game = t.NewGame(QString::fromLatin1(v.name), 8);
        // Moves the pointer 3 pixels inside the stack's top-left corner and reads what the status
        // line then shows.
        const auto over = [&](const StackRef& s) {
            t.h.Move(s->mPosX + 3, s->mPosY + 3);
            return t.h.Window().mStackText;
        };
        EXPECT_EQ(over(game->tableau1), QString::fromLatin1(v.tableauHelp));
        EXPECT_EQ(over(game->tableau10), QString::fromLatin1(v.tableauHelp));
        EXPECT_EQ(over(game->stock), QStringLiteral("Stock: Deals 1 card to the end of each tableau column."));
        EXPECT_EQ(over(game->wastepile), QString::fromLatin1(v.wasteHelp));
        // A point left of the first column and below the stacks lies over no stack, so the status
        // line must be empty.
        t.h.Move(2, 700);
        EXPECT_TRUE(t.h.Window().mStackText.isEmpty());
    }
}

} // namespace

namespace {

// A saved game comes back on the same stacks, with its stock count, score,
// moves and undo levels; undo goes on working after it.
TEST(SpiderStacks, SavedGameResumesOnTheSameStacks)
{
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        const QString name = QString::fromLatin1(v.name);
        SpiderTable t;
        t.NewGame(name, 4321);
        const QString dealt = t.h.Dump();
        // Two stock deals take ten cards each, so the saved stock holds 30, with two moves and two
        // undo levels.
        t.ClickStock();
        t.ClickStock();
        const QString played = t.h.Dump();
        const int score = t.h.Score();
        ASSERT_TRUE(t.Table().SaveGame());

        // The next game of that name resumes it.
        t.h.Window().mStockText.clear();
        // The number passed is 1, but the resumed game must keep the saved game's number, 4321.
        SpiderGameClass* resumed = t.NewGame(name, 1);
        ASSERT_TRUE(resumed);
        EXPECT_EQ(resumed->mGameNumber, 4321);
        EXPECT_EQ(int(t.Table().mStacks.size()), v.stacks);
        EXPECT_EQ(t.h.Dump(), played);
        EXPECT_EQ(t.h.Window().mStockText, QStringLiteral("30"));
        EXPECT_EQ(t.h.Score(), score);
        EXPECT_EQ(t.h.Moves(), 2);
        EXPECT_EQ(t.h.UndoLevels(), 2);
        EXPECT_EQ(t.Game()->stock, t.Stack(kStock));
        // Two undos take back both deals, back to the first deal and a stock of 50.
        t.h.Undo();
        t.h.Undo();
        EXPECT_EQ(t.h.Dump(), dealt);
        EXPECT_EQ(t.h.Window().mStockText, QStringLiteral("50"));
    }
}

} // namespace
