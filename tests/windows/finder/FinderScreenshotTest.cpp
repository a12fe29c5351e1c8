// Pictures of the game finder (each tab) and the help window, for looking at
// them as a player would. Runs only when QUINTELL_SCREENSHOT_DIR names a
// folder to write them into (under a real display: xvfb-run).
#include "FinderTestSupport.h"
#include "support/Screenshots.h"

#include <QScreen>
#include <QTabWidget>

namespace {

class FinderScreenshots : public FinderTest::Fixture
{
public:
    // Skipping here, before Fixture::SetUp, means the test body never runs when no output folder
    // is named.
    void SetUp() override
    {
        if (!Screenshots::Wanted())
            GTEST_SKIP() << "QUINTELL_SCREENSHOT_DIR is not set";
        Fixture::SetUp();
    }

    // Shoot brings the window to the front and runs Settle five times before the capture, so
    // events raised by the move, tab change or resize can be handled first. ASSERT_TRUE inside
    // this helper ends only Shoot, not the calling test.
    void Shoot(QWidget* window, const QString& name)
    {
        window->raise();
        window->activateWindow();
        for (int i = 0; i < 5; ++i)
            Settle();
        ASSERT_TRUE(Screenshots::Save(window, name));
    }
};

TEST_F(FinderScreenshots, FinderTabsAndHelpWindow)
{
    // Start must succeed before Store() and Finder() are used.
    ASSERT_TRUE(Start());
    // Some history to show.
    StatClass stats;
    // With 617 wins out of 1234 games, Percent Won reads 50.00%. Streak direction 2 makes the
    // current streak read as wins.
    stats.mTotal = 1234;
    stats.mWins = 617;
    stats.mTotalGameTime = 93784;
    stats.mTotalWinTime = 40000;
    stats.mShortestWinTime = 95;
    stats.mLongestWinTime = 4000;
    stats.mCurrentStreak = 3;
    stats.mCurrentStreakDirection = 2;
    stats.mLongestWinStreak = 9;
    stats.mLongestLossStreak = 6;
    stats.mHighestScore = 480;
    stats.mLowestScore = -312;
    stats.mFewestWinMoves = 88;
    stats.mMostWinMoves = 190;
    stats.mTotalWithoutUndo = 400;
    stats.mWinnableGamesWins = 12;
    Store()->SetStats(QStringLiteral("Free Cell"), stats);
    QList<qint32> deals;
    // 1250 deals (7, 14, …, 8750) give a count that needs a thousands comma. Deal 7 is again the
    // first of them.
    for (int i = 1; i <= 1250; ++i)
        deals << i * 7;
    Store()->AddWinnableGames(QStringLiteral("Free Cell"), deals);
    Store()->AddWinnableGame(QStringLiteral("Free Cell"), 7, 1);
    Store()->AddUnsyncedWinnableGame(QStringLiteral("Free Cell"), 55);
    Store()->AddUnsyncedWinnableGame(QStringLiteral("Free Cell"), 66);
    // The quick-start window of the first run is not the subject here.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window != Finder())
            window->close();

    GameFinderWindow* finder = Finder();
    finder->move(40, 60);
    // This first picture shows whichever game the finder opens on. Free Cell, whose statistics
    // were stored above, is chosen only after it.
    Shoot(finder, QStringLiteral("finder-rules-klondike"));
    ChooseGame(QStringLiteral("Free Cell"));
    Shoot(finder, QStringLiteral("finder-rules"));
    finder->SetTab(1);
    Shoot(finder, QStringLiteral("finder-statistics"));
    finder->SetTab(2);
    Shoot(finder, QStringLiteral("finder-winnable"));
    // The statistics tab is shot again at a larger size, and the finder then shrinks to 450x400
    // before the help window opens beside it.
    finder->resize(700, 600);
    finder->SetTab(1);
    Shoot(finder, QStringLiteral("finder-statistics-700x600"));
    finder->resize(450, 400);

    // The help window opens through the statistics tab's help button. If that opens none,
    // ASSERT_NE ends the test.
    finder->StatisticsHelpButton_Action();
    HelpWindow* help = Help();
    ASSERT_NE(help, nullptr);
    help->move(520, 60);
    Shoot(help, QStringLiteral("help-how-to-play"));
    // SetSelection takes a section index and a topic name within it, so each picture shows a
    // different section.
    help->SetSelection(1, QStringLiteral("Foundation"));
    Shoot(help, QStringLiteral("help-definitions"));
    help->SetSelection(2, QStringLiteral("Confirm new games"));
    Shoot(help, QStringLiteral("help-preferences"));
    help->resize(600, 420);
    Shoot(help, QStringLiteral("help-preferences-600x420"));
}

} // namespace
