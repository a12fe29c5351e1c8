// A whole game of each Spider variant played to its win from a prepared deal:
// all five rows, 92 single-card moves, a king into an emptied column and the
// eight discards; the win counted and announced once, and nothing after it.

#include "SpiderTestSupport.h"

#include "store/GlobalPrefsClass.h"
#include "store/PrefsDatabaseClass.h"
#include "store/StatClass.h"

using namespace SpiderTest;

namespace {

class Script
{
public:
    Script(SpiderTable& t, int start) : t(t), start(start) {}

    // The top card of a column onto another column, n times.
    void Unwind(int from, int to, int n)
    {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(t.Drag(Column(from), t.Count(Column(from)) - 1, Column(to)))
                << "card " << i << " of column " << from << " onto column " << to;
            Check();
        }
    }
    void Discard(int column)
    {
        ASSERT_GE(t.Count(Column(column)), 13);
        ASSERT_TRUE(t.Drag(Column(column), t.Count(Column(column)) - 13, kWaste)) << "run of column " << column;
        Check();
    }
    void Check()
    {
        ++steps;
        EXPECT_EQ(t.h.Score(), start + 3 * t.Links()) << "step " << steps;
        EXPECT_EQ(t.CheckCards(), QString()) << "step " << steps;
    }

    SpiderTable& t;
    int start;
    int steps = 0;
};

TEST(SpiderWin, AWholeGamePlayedToItsWinIsAnnouncedOnce)
{
    for (const WinnableGame& g : kWinnableGames) {
        for (bool alwaysAutoPlay : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << g.name << (alwaysAutoPlay ? " with" : " without") << " automatic play after every move");
            const QString name = QString::fromLatin1(g.name);
            SpiderTable t;
            t.h.Prefs().SetAlwaysAutoPlay(alwaysAutoPlay);
            SpiderGameClass* game = t.DealInOrder(name, DrawOrder(FinalColumns(g.runSuits)));
            ASSERT_TRUE(game);
            const int start = t.h.Score();
            EXPECT_EQ(start, game->mScore->mStartingScore - 104);
            Script s(t, start);

            for (int row = 0; row < 5; ++row) {
                t.ClickStock();
                s.Check();
            }
            ASSERT_TRUE(t.Stack(kStock)->IsEmpty());
            for (int k = 0; k < 10; ++k)
                ASSERT_EQ(t.h.StackDump(Column(k + 1)).count(QLatin1Char('#')), k < 4 ? 5 : 4);

            for (int i = 1; i <= 4; ++i) {
                s.Unwind(i, 4 + i, 11);
                s.Discard(4 + i);
            }
            s.Unwind(5, 9, 8);
            s.Unwind(10, 1, 1); // a king into an emptied column
            s.Unwind(10, 9, 4);
            s.Discard(9);
            s.Unwind(6, 10, 8);
            s.Unwind(9, 10, 4);
            s.Discard(10);
            s.Unwind(7, 9, 8);
            s.Unwind(10, 9, 4);
            s.Discard(9);
            EXPECT_FALSE(t.h.Won());
            EXPECT_EQ(t.WinNotices(), 0);
            s.Unwind(8, 1, 8);
            s.Unwind(9, 1, 4);
            s.Discard(1); // the eighth run: the win

            EXPECT_TRUE(t.h.Won());
            EXPECT_EQ(t.WinNotices(), 1);
            EXPECT_EQ(t.Count(kWaste), 104);
            EXPECT_EQ(t.h.Score(), start + 3 * 8 * 12);
            EXPECT_EQ(t.h.Moves(), 5 + 92 + 1 + 8);
            const StatClass stats = t.h.Database().GetStats(name).Value();
            EXPECT_EQ(stats.mWins, 1);
            EXPECT_EQ(stats.mTotal, 1);
            EXPECT_EQ(t.h.UndoLevels(), 0);
            EXPECT_FALSE(t.h.Window().mUndoEnabled);
            EXPECT_FALSE(game->mTimer->IsRunning());
            EXPECT_EQ(t.h.Finder().mShowCount, 1);

            // Nothing reaches the won game any more; the clock stays stopped
            // and the win is not counted again, whoever asks.
            const QString won = t.h.Dump();
            t.ClickStock();
            t.ClickCard(kWaste, 103);
            t.h.AutoPlay();
            game->AutoPlay();
            game->CheckForWin();
            EXPECT_FALSE(game->mTimer->IsRunning());
            EXPECT_EQ(t.WinNotices(), 1);
            EXPECT_EQ(t.h.Dump(), won);
            EXPECT_EQ(t.h.Database().GetStats(name).Value().mWins, 1);
            EXPECT_EQ(t.h.Database().GetStats(name).Value().mTotal, 1);
            // The rules' own win test reports nothing for a game already won,
            // even to a table that would announce it again.
            game->mWinRecorded = false;
            game->CheckForWin();
            EXPECT_EQ(t.WinNotices(), 1);
        }
    }
}

// The prepared deal is a legal deal: the played cards of the game, each as
// often as the packs hold it.
TEST(SpiderWin, ThePreparedDealsUseTheGamesCards)
{
    for (const WinnableGame& g : kWinnableGames) {
        SCOPED_TRACE(g.name);
        std::map<Card, int> count;
        for (const auto& column : FinalColumns(g.runSuits))
            for (const Card& c : column)
                ++count[c];
        const int copies = QString::fromLatin1(g.name) == QLatin1String("Spider")            ? 2
                           : QString::fromLatin1(g.name) == QLatin1String("Spider One Suit") ? 8
                                                                                             : 4;
        EXPECT_EQ(count.size() * std::size_t(copies), 104u);
        for (const auto& [card, n] : count)
            EXPECT_EQ(n, copies) << Name(card).toStdString();
    }
}

} // namespace
