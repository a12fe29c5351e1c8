// Dealing rows from the stock: the score of each dealt card, the counts down
// to an empty stock, undo, and the refusal while a column is empty.

#include "SpiderTestSupport.h"

#include "engine/PlayWindowInterface.h"
#include "store/GlobalPrefsClass.h"
#include "support/TerminationTicks.h"

using namespace SpiderTest;

namespace {

// The ten cards of a row, tableau1 first, as the stock must hold them (bottom
// up, so the first one dealt lies on top).
QString StockForRow(const QStringList& row)
{
    QStringList cards;
    for (auto it = row.rbegin(); it != row.rend(); ++it)
        cards << QLatin1Char('#') + *it;
    return cards.join(QLatin1Char(' '));
}

TEST(SpiderStock, EachDealtCardScoresWhenItMakesASameSuitLink)
{
    // clang-format off
    const struct {
        const char* top;    // the column's top card
        const char* dealt;  // the card the row puts on it
        int score;
    } row[] = {
        {"6H", "5H", 3},   // one below, same suit
        {"6S", "5H", 0},   // other suit
        {"7D", "5D", 0},   // two below
        {"4C", "5C", 0},   // above
        {"AS", "2S", 0},   // nothing lies one below an ace
        {"QC", "KC", 0},   // a king is below nothing
        {"10D", "9D", 3},
        {"2C", "AC", 3},
        {"JS", "10S", 3},
        {"8H", "7D", 0},
    };
    // clang-format on
    for (const QString& name : GameNames()) {
        SCOPED_TRACE(name.toStdString());
        SpiderTable t;
        t.NewGame(name, 12);
        std::map<int, QString> layout;
        QStringList dealt;
        int expected = 0;
        for (int k = 0; k < 10; ++k) {
            layout[Column(k + 1)] = QString::fromLatin1(row[k].top);
            dealt << QString::fromLatin1(row[k].dealt);
            expected += row[k].score;
        }
        layout[kStock] = StockForRow(dealt);
        t.Arrange(layout, kWaste);
        const int score = t.h.Score();
        t.ClickStock();
        EXPECT_EQ(t.h.Score() - score, expected);
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(t.h.StackDump(Column(k + 1)), QStringLiteral("%1 %2").arg(row[k].top, row[k].dealt)) << k;
        EXPECT_TRUE(t.Stack(kStock)->IsEmpty());
        EXPECT_EQ(t.h.Window().mStockText, QStringLiteral("0"));
        EXPECT_EQ(t.h.Moves(), 1);
        EXPECT_EQ(t.h.UndoLevels(), 1);
        EXPECT_EQ(t.CheckCards(), QString());
    }
}

TEST(SpiderStock, ARowOfTenLinksScoresThirty)
{
    for (const QString& name : GameNames()) {
        SCOPED_TRACE(name.toStdString());
        SpiderTable t;
        t.NewGame(name, 12);
        std::map<int, QString> layout;
        QStringList dealt;
        const char* ranks[] = {"K", "Q", "J", "10", "9", "8", "7", "6", "5", "4", "3", "2"};
        for (int k = 0; k < 10; ++k) {
            layout[Column(k + 1)] = QString::fromLatin1(ranks[k]) + QLatin1Char('S');
            dealt << QString::fromLatin1(ranks[k + 1]) + QLatin1Char('S');
        }
        layout[kStock] = StockForRow(dealt);
        t.Arrange(layout, kWaste);
        const int score = t.h.Score();
        t.ClickStock();
        EXPECT_EQ(t.h.Score() - score, 30);
        EXPECT_EQ(t.h.Moves(), 1);
    }
}

TEST(SpiderStock, FiveRowsEmptyTheStockAndThenPressesDoNothing)
{
    for (const QString& name : GameNames()) {
        SCOPED_TRACE(name.toStdString());
        SpiderTable t;
        SpiderGameClass* game = t.NewGame(name, 4242);
        const int start = t.h.Score();
        for (int row = 1; row <= 5; ++row) {
            t.ClickStock();
            EXPECT_EQ(t.h.Window().mStockText, QString::number(50 - 10 * row));
            EXPECT_EQ(t.Count(kStock), 50 - 10 * row);
            EXPECT_EQ(t.h.Moves(), row);
            EXPECT_EQ(t.h.UndoLevels(), row);
            for (int k = 1; k <= 10; ++k) {
                EXPECT_EQ(game->Tableau(k)->GetNumCards(3), (k <= 4 ? 6 : 5) + row);
                EXPECT_EQ(game->Tableau(k)->mTopCard->mFace, 1);
            }
            EXPECT_EQ(t.h.Score(), start + 3 * t.Links());
        }
        const QString dealtOut = t.h.Dump();
        t.ClickStock();
        EXPECT_EQ(t.h.Dump(), dealtOut);
        EXPECT_EQ(t.h.Moves(), 5);
        EXPECT_EQ(t.h.UndoLevels(), 5);
        EXPECT_TRUE(t.h.Sheets().empty());
        EXPECT_EQ(t.CheckCards(), QString());
    }
}

TEST(SpiderStock, UndoPutsTheRowBackInTheStock)
{
    for (const QString& name : GameNames()) {
        SCOPED_TRACE(name.toStdString());
        SpiderTable t;
        t.NewGame(name, 777);
        const QString dealt = t.h.Dump();
        const int score = t.h.Score();
        t.ClickStock();
        t.ClickStock();
        ASSERT_EQ(t.h.Window().mStockText, QStringLiteral("30"));
        t.h.Undo();
        EXPECT_EQ(t.h.Window().mStockText, QStringLiteral("40"));
        t.h.Undo();
        EXPECT_EQ(t.h.Dump(), dealt);
        EXPECT_EQ(t.Stack(kStock)->GetNumCards(2), 50);
        EXPECT_EQ(t.h.Window().mStockText, QStringLiteral("50"));
        EXPECT_EQ(t.h.Score(), score);
        EXPECT_EQ(t.h.Moves(), 0);
        EXPECT_FALSE(t.h.Window().mUndoEnabled);
    }
}

TEST(SpiderStock, ARowThatCompletesARunLeavesItInItsColumn)
{
    for (const QString& name : GameNames()) {
        SCOPED_TRACE(name.toStdString());
        SpiderTable t;
        t.NewGame(name, 5);
        std::map<int, QString> layout;
        layout[Column(1)] = QStringLiteral("KS QS JS 10S 9S 8S 7S 6S 5S 4S 3S 2S");
        QStringList dealt = {QStringLiteral("AS")};
        for (int k = 2; k <= 10; ++k) {
            layout[Column(k)] = QString::number(k) + QLatin1Char('D');
            dealt << QString::number(k) + QLatin1Char('C');
        }
        layout[kStock] = StockForRow(dealt);
        t.Arrange(layout, kWaste);
        const int waste = t.Count(kWaste);
        t.ClickStock();
        EXPECT_EQ(t.Count(Column(1)), 13);
        EXPECT_EQ(t.Count(kWaste), waste);
        EXPECT_FALSE(t.h.Won());
        // The player takes it off.
        EXPECT_TRUE(t.Drag(Column(1), 0, kWaste));
        EXPECT_FALSE(t.h.Won()); // the other columns still hold cards
        EXPECT_EQ(t.WinNotices(), 0);
    }
}

// With a column empty the stock refuses, with its message, and nothing
// changes; the table takes presses and new games as usual afterwards.
TEST(SpiderStock, RefusedWhileAColumnIsEmpty)
{
    for (int emptyColumn : {1, 10}) {
        for (const QString& name : GameNames()) {
            SCOPED_TRACE(testing::Message() << name.toStdString() << " column " << emptyColumn);
            SpiderTable t;
            t.NewGame(name, 99);
            // Empty one column by moving its run onto the next (or back).
            std::map<int, QString> layout;
            // Column k: a face-down club and a diamond of rank k + 1; the
            // neighbour of the empty one also a six of hearts.
            const auto rank = [](int k) { return k == 10 ? QStringLiteral("J") : QString::number(k + 1); };
            for (int k = 1; k <= 10; ++k)
                if (k != emptyColumn)
                    layout[Column(k)] = QStringLiteral("#%1C %1D").arg(rank(k));
            const int neighbour = emptyColumn == 1 ? 2 : 9;
            layout[Column(neighbour)] += QStringLiteral(" 6H");
            t.Arrange(layout, kStock);
            const QString before = t.h.Dump();
            const int score = t.h.Score();

            t.ClickStock();
            ASSERT_EQ(t.h.Sheets().size(), 1u);
            EXPECT_EQ(t.h.Sheets()[0], GameSheet::Notice(SpiderGameClass::EmptyColumnMessage()));
            EXPECT_EQ(SpiderGameClass::EmptyColumnMessage(),
                      QStringLiteral("Empty tableau spaces must be filled before cards can be dealt from the stock."));
            EXPECT_EQ(t.h.Dump(), before);
            EXPECT_EQ(t.h.Score(), score);
            EXPECT_EQ(t.h.Moves(), 0);
            EXPECT_EQ(t.h.UndoLevels(), 0);
            EXPECT_FALSE(Globals::gPlayWindow->SheetIsUp());

            // The release of that press never reaches the table (the notice
            // took it): the next press still works.
            const StackRef stock = t.Stack(kStock);
            t.h.Press(stock->mPosX + 5, stock->mPosY + 5);
            EXPECT_EQ(t.h.Sheets().size(), 2u);
            EXPECT_TRUE(t.Drag(Column(neighbour), 2, Column(emptyColumn)));
            EXPECT_EQ(t.h.Moves(), 1);

            // Columns full again: the row is dealt.
            t.ClickStock();
            EXPECT_EQ(t.h.Sheets().size(), 2u);
            EXPECT_EQ(t.h.Moves(), 2);
            for (int k = 1; k <= 10; ++k)
                EXPECT_EQ(t.Count(Column(k)), k == emptyColumn ? 2 : 3) << k;

            // And a new game is not refused.
            SpiderGameClass* next = t.NewGame(name, 100);
            EXPECT_EQ(next->mGameNumber, 100);
        }
    }
}

TEST(SpiderStock, AnEmptyStockShowsNothingEvenWithAnEmptyColumn)
{
    for (const QString& name : GameNames()) {
        SCOPED_TRACE(name.toStdString());
        SpiderTable t;
        t.NewGame(name, 3);
        t.Arrange({{Column(1), "KS"}, {Column(2), "QH"}}, kWaste);
        const QString before = t.h.Dump();
        t.ClickStock();
        EXPECT_TRUE(t.h.Sheets().empty());
        EXPECT_EQ(t.h.Dump(), before);
        EXPECT_EQ(t.h.UndoLevels(), 0);
    }
}

} // namespace

namespace {

// With click lock a run is moved by two clicks; the refused row deal leaves
// the two-click cycle as it was, so the next two clicks still move a run.
TEST(SpiderStock, RefusedRowWithClickLockLeavesTwoClickMovesWorking)
{
    SpiderTable t;
    t.h.Prefs().SetUseClickLock(true);
    t.NewGame(QStringLiteral("Spider Two Suits"), 8);
    t.Arrange({{Column(1), "6H 5H"}, {Column(2), "6S"}}, kStock);
    t.ClickStock();
    ASSERT_EQ(t.MessagesLike(SpiderGameClass::EmptyColumnMessage()), 1);

    const QPoint grab = t.h.CardPoint(Column(1), 1);
    const QPoint drop = t.h.DropPoint(Column(1), 1, Column(2));
    t.h.Click(grab.x(), grab.y());
    t.h.Move((grab.x() + drop.x()) / 2, (grab.y() + drop.y()) / 2);
    t.h.Move(drop.x(), drop.y());
    t.h.AdvanceTicks(1000);
    t.h.Click(drop.x(), drop.y());
    EXPECT_EQ(t.h.StackDump(Column(1)), QStringLiteral("6H"));
    EXPECT_EQ(t.h.StackDump(Column(2)), QStringLiteral("6S 5H"));
    EXPECT_EQ(t.h.Moves(), 1);
    EXPECT_EQ(t.CheckCards(), QString());
}

} // namespace

// A termination signal during a row: the slide in progress lands and the
// other nine cards follow at once, so the stock keeps a multiple of ten and
// the position saves and resumes.
TEST(SpiderStock, ATerminationRequestDuringARowDealsTheWholeRowAtOnce)
{
    SpiderTable t;
    t.NewGame(QStringLiteral("Spider"), 12);
    std::vector<int> before;
    for (int k = 1; k <= 10; ++k)
        before.push_back(t.Count(Column(k)));
    {
        TerminationTicks ticks(3); // during the first slide
        Platform::SetTickSource(&ticks);
        t.ClickStock();
        Platform::SetTickSource(&t.h.Ticks());
        EXPECT_LT(ticks.mReadings, 30);
    }
    EXPECT_EQ(t.Count(kStock), 40);
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(t.Count(Column(k)), before[std::size_t(k - 1)] + 1) << k;
    EXPECT_EQ(t.CheckCards(), QString());
    EXPECT_EQ(t.h.UndoLevels(), 1);

    const QString laidOut = t.h.Dump();
    ASSERT_TRUE(t.Table().SaveGame());
    t.Table().mCurrentGame.reset();
    const std::size_t sheets = t.h.Sheets().size();
    t.h.NewGame(QStringLiteral("Spider"), 0);
    ASSERT_EQ(t.h.Sheets().size(), sheets + 1);
    EXPECT_EQ(t.h.Sheets().back(), GameSheet::SavedGameLoaded("Spider"));
    EXPECT_EQ(t.h.Dump(), laidOut);
}
