// Stacks, stack IDs and layouts of "Klondike Deal 1", "Klondike Deal 3" and
// "Free Cell": the creation order is stored data (undo levels and saved
// games name stacks by it), so every stack's ID, kind and settings are
// pinned here, and the layouts are checked against worked examples.

#include "PatienceTestSupport.h"
#include "support/FakeCardPictures.h"

#include "cards/CardClass.h"
#include "cards/PlaceholderClass.h"
#include "cards/StackClass.h"
#include "engine/TableClass.h"
#include "rules/klondike_freecell/FreeCellClass.h"
#include "rules/klondike_freecell/Klondike1Class.h"
#include "rules/klondike_freecell/Klondike3Class.h"

#include <gtest/gtest.h>

using namespace PatienceTest;

namespace {

const char* const kFoundation = "Foundation: Builds upward in suit.";
const char* const kTableau = "Tableau: Builds downward in alternating color.";
const char* const kWasteHelp = "Waste: Holds cards dealt from stock.";

struct StackExpect
{
    int firstId, lastId;
    int kind;
    double upX, upY, downY;
    bool autoFlip;
    int full;
    const char* help;
};

void ExpectStacks(TableHarness& h, const char* game, const std::vector<StackExpect>& expected, int count)
{
    ASSERT_EQ(int(h.Table().mStacks.size()), count) << game;
    for (const StackExpect& s : expected) {
        for (int id = s.firstId; id <= s.lastId; ++id) {
            const StackRef stack = h.Table().GetStackFromID(id);
            SCOPED_TRACE(testing::Message() << game << " stack " << id);
            ASSERT_TRUE(stack);
            EXPECT_EQ(stack->mStackID, id);
            ASSERT_TRUE(stack->mPlaceholder);
            EXPECT_EQ(stack->mPlaceholder->mPlaceholder, s.kind);
            EXPECT_EQ(stack->mFaceUpDisplaceX, s.upX);
            EXPECT_EQ(stack->mFaceUpDisplaceY, s.upY);
            EXPECT_EQ(stack->mFaceDownDisplaceX, 0.0);
            EXPECT_EQ(stack->mFaceDownDisplaceY, s.downY);
            EXPECT_EQ(stack->mAutoFlip, s.autoFlip);
            EXPECT_EQ(stack->mFullNumCards, s.full);
            EXPECT_EQ(stack->mHelpText, QString::fromLatin1(s.help));
        }
    }
}

} // namespace

TEST(PatienceStacks, CreationOrderKindsAndSettings)
{
    TableHarness h;
    UseRules(h);

    h.NewGame("Klondike Deal 1", 5);
    ExpectStacks(h, "Klondike Deal 1",
                 {{0, 3, 1, 0, 0, 0, false, 13, kFoundation},
                  {4, 10, 13, 0, 0.26, 0.07, true, 0, kTableau},
                  {11, 11, 17, 0, 0, 0, false, 0, "Stock: Deals 1 card to the waste pile. Redeals allowed."},
                  {12, 12, 14, 0, 0, 0, false, 0, kWasteHelp}},
                 13);

    h.NewGame("Klondike Deal 3", 5);
    ExpectStacks(h, "Klondike Deal 3",
                 {{0, 3, 1, 0, 0, 0, false, 13, kFoundation},
                  {4, 10, 13, 0, 0.26, 0.07, true, 0, kTableau},
                  {11, 11, 17, 0, 0, 0, false, 0, "Stock: Deals 3 cards to the waste pile. Redeals allowed."},
                  {12, 12, 14, 0, 0, 0, false, 0, kWasteHelp},
                  {13, 13, 18, 0.2, 0, 0, false, 0, kWasteHelp}},
                 14);

    h.NewGame("Free Cell", 5);
    ExpectStacks(h, "Free Cell",
                 {{0, 3, 1, 0, 0, 0, false, 13, kFoundation},
                  {4, 11, 0, 0, 0.26, 0.07, true, 0, kTableau},
                  {12, 15, 16, 0, 0, 0, false, 0, "Reserve: Can hold 1 card."}},
                 16);
}

TEST(PatienceStacks, FieldsNameTheStacksOfTheirIdsAlsoAfterUndo)
{
    TableHarness h;
    UseRules(h);

    auto* k1 = dynamic_cast<Klondike1Class*>(h.NewGame("Klondike Deal 1", 2));
    ASSERT_TRUE(k1);
    const QPoint stock = TopPoint(h, kStock);
    h.Click(stock.x(), stock.y());
    ASSERT_EQ(h.UndoLevels(), 1);
    const StackClass* oldStock = k1->stock.get();
    h.Undo();
    EXPECT_NE(k1->stock.get(), oldStock); // made again by the restore
    const std::vector<std::pair<const StackRef*, int>> k1Fields = {{&k1->foundation1, 0}, {&k1->foundation4, 3},
                                                                   {&k1->tableau1, 4},    {&k1->tableau7, 10},
                                                                   {&k1->stock, 11},      {&k1->wastepile, 12}};
    for (const auto& [field, id] : k1Fields)
        EXPECT_EQ(field->get(), h.Table().GetStackFromID(id).get()) << id;
    EXPECT_EQ(h.Window().mStockText, "24");

    auto* k3 = dynamic_cast<Klondike3Class*>(h.NewGame("Klondike Deal 3", 2));
    ASSERT_TRUE(k3);
    h.Click(stock.x(), stock.y());
    h.Undo();
    EXPECT_EQ(k3->wastepile.get(), h.Table().GetStackFromID(12).get());
    EXPECT_EQ(k3->fan.get(), h.Table().GetStackFromID(13).get());
    EXPECT_EQ(h.Window().mStockText, "24");

    auto* fc = dynamic_cast<FreeCellClass*>(h.NewGame("Free Cell", 2));
    ASSERT_TRUE(fc);
    ASSERT_TRUE(h.DragCard(fT1, 6, fR1));
    h.Undo();
    EXPECT_EQ(fc->foundation1.get(), h.Table().GetStackFromID(0).get());
    EXPECT_EQ(fc->tableau8.get(), h.Table().GetStackFromID(11).get());
    EXPECT_EQ(fc->reserve1.get(), h.Table().GetStackFromID(12).get());
    EXPECT_EQ(fc->reserve4.get(), h.Table().GetStackFromID(15).get());
    EXPECT_EQ(fc->reserve4->mStackID, 15);
}

// Top-left corners in stack-ID order for a table width and card size. The
// conversion to whole pixels truncates.
TEST(PatienceLayout, WorkedExamples)
{
    struct Row
    {
        const char* game;
        int width, cw, ch;
        std::vector<QPoint> expected;
    };
    // clang-format off
    const std::vector<Row> rows = {
        // Klondike, 700 wide, 60 x 80 cards: x0 = 140, columns at 5 + 88.
        {"Klondike Deal 1", 700, 60, 80,
         {{140, 5}, {200, 5}, {260, 5}, {320, 5},
          {140, 93}, {200, 93}, {260, 93}, {320, 93}, {380, 93}, {440, 93}, {500, 93},
          {500, 5}, {440, 5}}},
        // Too narrow: the margin of 5 holds and the stock runs past the edge.
        {"Klondike Deal 1", 400, 60, 80,
         {{5, 5}, {65, 5}, {125, 5}, {185, 5},
          {5, 93}, {65, 93}, {125, 93}, {185, 93}, {245, 93}, {305, 93}, {365, 93},
          {365, 5}, {305, 5}}},
        // W - 7 cw = 8: 4 is raised to the margin.
        {"Klondike Deal 1", 428, 60, 80,
         {{5, 5}, {65, 5}, {125, 5}, {185, 5},
          {5, 93}, {65, 93}, {125, 93}, {185, 93}, {245, 93}, {305, 93}, {365, 93},
          {365, 5}, {305, 5}}},
        // An odd W - 7 cw: 140.5 is truncated.
        {"Klondike Deal 1", 701, 60, 80,
         {{140, 5}, {200, 5}, {260, 5}, {320, 5},
          {140, 93}, {200, 93}, {260, 93}, {320, 93}, {380, 93}, {440, 93}, {500, 93},
          {500, 5}, {440, 5}}},
        // Turn three: waste and fan half a card left of where turn one puts the waste.
        {"Klondike Deal 3", 700, 60, 80,
         {{140, 5}, {200, 5}, {260, 5}, {320, 5},
          {140, 93}, {200, 93}, {260, 93}, {320, 93}, {380, 93}, {440, 93}, {500, 93},
          {500, 5}, {410, 5}, {410, 5}}},
        // The program's large cards: 1.1 x 150 lies just above 165.
        {"Klondike Deal 3", 800, 110, 150,
         {{15, 5}, {125, 5}, {235, 5}, {345, 5},
          {15, 170}, {125, 170}, {235, 170}, {345, 170}, {455, 170}, {565, 170}, {675, 170},
          {675, 5}, {510, 5}, {510, 5}}},
        // Free Cell, 700 wide: x0 = 80, columns half a card in.
        {"Free Cell", 700, 60, 80,
         {{80, 5}, {140, 5}, {200, 5}, {260, 5},
          {110, 93}, {170, 93}, {230, 93}, {290, 93}, {350, 93}, {410, 93}, {470, 93}, {530, 93},
          {380, 5}, {440, 5}, {500, 5}, {560, 5}}},
        {"Free Cell", 500, 60, 80,
         {{5, 5}, {65, 5}, {125, 5}, {185, 5},
          {35, 93}, {95, 93}, {155, 93}, {215, 93}, {275, 93}, {335, 93}, {395, 93}, {455, 93},
          {305, 5}, {365, 5}, {425, 5}, {485, 5}}},
        {"Free Cell", 548, 60, 80,
         {{5, 5}, {65, 5}, {125, 5}, {185, 5},
          {35, 93}, {95, 93}, {155, 93}, {215, 93}, {275, 93}, {335, 93}, {395, 93}, {455, 93},
          {305, 5}, {365, 5}, {425, 5}, {485, 5}}},
        // Medium cards, odd card width: 1.1 x 109 gives 124.9, truncated.
        {"Free Cell", 800, 81, 109,
         {{35, 5}, {116, 5}, {197, 5}, {278, 5},
          {75, 124}, {156, 124}, {237, 124}, {318, 124}, {399, 124}, {480, 124}, {561, 124}, {642, 124},
          {440, 5}, {521, 5}, {602, 5}, {683, 5}}},
    };
    // clang-format on
    for (const Row& r : rows) {
        std::vector<QPoint> got;
        if (QLatin1String(r.game) == QLatin1String("Klondike Deal 1"))
            got = Klondike1Class::Layout(r.width, r.cw, r.ch);
        else if (QLatin1String(r.game) == QLatin1String("Klondike Deal 3"))
            got = Klondike3Class::Layout(r.width, r.cw, r.ch);
        else
            got = FreeCellClass::Layout(r.width, r.cw, r.ch);
        EXPECT_EQ(got, r.expected) << r.game << " W=" << r.width << " cw=" << r.cw << " ch=" << r.ch;
    }
}

// The stacks on the table follow its width and every card size.
TEST(PatienceLayout, StacksOnTheTableAtEveryCardSize)
{
    struct Row
    {
        const char* game;
        int size;
        int id;
        QPoint at;
    };
    // 800 pixels wide; card sizes 60 x 82, 80 x 109, 110 x 150.
    const Row rows[] = {
        {"Klondike Deal 1", 1, kF1, {190, 5}},    {"Klondike Deal 1", 1, kWaste, {490, 5}},
        {"Klondike Deal 1", 1, kStock, {550, 5}}, {"Klondike Deal 1", 1, kT7, {550, 95}},
        {"Klondike Deal 1", 2, kF2, {200, 5}},    {"Klondike Deal 1", 2, kWaste, {520, 5}},
        {"Klondike Deal 1", 2, kT1, {120, 124}},  {"Klondike Deal 1", 3, kStock, {675, 5}},
        {"Klondike Deal 1", 3, kWaste, {565, 5}}, {"Klondike Deal 1", 3, kT4, {345, 170}},
        {"Klondike Deal 3", 1, kFan, {460, 5}},   {"Klondike Deal 3", 1, kWaste, {460, 5}},
        {"Klondike Deal 3", 2, kFan, {480, 5}},   {"Klondike Deal 3", 3, kFan, {510, 5}},
        {"Klondike Deal 3", 3, kStock, {675, 5}}, {"Klondike Deal 3", 3, kT7, {675, 170}},
        {"Free Cell", 1, fF1, {130, 5}},          {"Free Cell", 1, fR1, {430, 5}},
        {"Free Cell", 1, fT1, {160, 95}},         {"Free Cell", 1, fT8, {580, 95}},
        {"Free Cell", 2, fF4, {280, 5}},          {"Free Cell", 2, fR4, {680, 5}},
        {"Free Cell", 2, fT1, {80, 124}},         {"Free Cell", 3, fF1, {5, 5}},
        {"Free Cell", 3, fR4, {885, 5}},          {"Free Cell", 3, fT1, {60, 170}},
    };
    TableHarness h;
    UseRules(h);
    for (const Row& r : rows) {
        if (!h.Game() || h.Game()->mName != QLatin1String(r.game))
            h.NewGame(r.game, 1);
        h.Table().ChangeCardSize(r.size);
        const StackRef stack = h.Table().GetStackFromID(r.id);
        EXPECT_EQ(QPoint(stack->mPosX, stack->mPosY), r.at) << r.game << " size " << r.size << " stack " << r.id;
    }
    // A fan of three ends left of the stock at every size.
    h.NewGame("Klondike Deal 3", 1);
    for (int size = 1; size <= 3; ++size) {
        h.Table().ChangeCardSize(size);
        const QPoint stock = TopPoint(h, kStock);
        h.Click(stock.x(), stock.y());
        const StackRef fan = h.Table().GetStackFromID(kFan);
        ASSERT_EQ(fan->GetNumCards(3), 3);
        EXPECT_LT(fan->GetRectangle().mPosX + fan->GetRectangle().mWidth, h.Table().GetStackFromID(kStock)->mPosX)
            << size;
        h.Undo();
    }
}

TEST(PatienceLayout, FanCardsLieAFifthOfACardApart)
{
    TableHarness h;
    UseRules(h);
    h.NewGame("Klondike Deal 3", 1);
    h.Table().ChangeCardSize(1);
    const QPoint stock = TopPoint(h, kStock);
    h.Click(stock.x(), stock.y());
    const StackRef fan = h.Table().GetStackFromID(kFan);
    std::vector<int> xs;
    for (const CardClass* c = fan->mBottomCard.get(); c; c = c->mNextCard.get())
        xs.push_back(c->mPosX);
    EXPECT_EQ(xs, (std::vector<int>{460, 472, 484}));
}

// An empty fan has no outline and no area: its corner point is not on it, so
// a press there reaches the waste beneath.
TEST(PatienceLayout, EmptyFanHoldsNoPoint)
{
    TableHarness h;
    UseRules(h);
    h.NewGame("Klondike Deal 3", 1);
    Arrange(h, {{kWaste, "9H"}, {kT1, "10C"}}, kStock, 2);
    const StackRef fan = h.Table().GetStackFromID(kFan);
    EXPECT_FALSE(fan->IsPointInside(fan->mPosX, fan->mPosY));
    // Pressed at the corner both share, released where the column takes its
    // next card.
    const StackRef waste = h.Table().GetStackFromID(kWaste);
    int x = 0;
    int y = 0;
    h.Table().GetStackFromID(kT1)->GetNextTopCardPosition(x, y);
    h.Drag(QPoint(waste->mPosX, waste->mPosY), QPoint(x, y));
    EXPECT_EQ(h.StackDump(kT1), "10C 9H");
    EXPECT_EQ(h.StackDump(kWaste), "");
}

// An empty column whose outline picture is missing still has the card's
// area, so it still takes a king.
TEST(PatienceLayout, EmptyColumnWithoutItsPictureTakesAKing)
{
    FakeCardPictures pictures;
    for (int size = 1; size <= 3; ++size)
        pictures.missing.insert(PlaceholderClass::OutlineItemName(13, size));
    TableHarness h;
    UseRules(h);
    h.NewGame("Klondike Deal 1", 1);
    Arrange(h, {{kT1, "#4C KS QH"}}, kStock, 2);
    const StackRef empty = h.Table().GetStackFromID(kT2);
    ASSERT_TRUE(empty->mPlaceholder->mPicture.isNull());
    EXPECT_EQ(empty->GetRectangle().mWidth, h.Table().GetCardWidth());
    EXPECT_EQ(empty->GetRectangle().mHeight, h.Table().GetCardHeight());
    EXPECT_TRUE(h.DragCard(kT1, 1, kT2));
    EXPECT_EQ(h.StackDump(kT2), "KS QH");
}
