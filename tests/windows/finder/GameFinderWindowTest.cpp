// The game finder window in the running program: the game it chooses and
// shows, its three pages, its frame and tab across restarts, its menus, the
// statistics reset and its help buttons.
#include "FinderTestSupport.h"

#include "platform/WindowPlacement.h"

#include "engine/GameDetailsClass.h"
#include "resources/StyledText.h"
#include "store/PrefKeys.h"
#include "store/StatClass.h"
#include "store/StoreTestSupport.h"
#include "support/RawDatabase.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

namespace {

using FinderTest::Fixture;
using FinderTest::PlainText;

const QStringList kGames = {"Klondike Deal 1", "Klondike Deal 3", "Free Cell",
                            "Spider",          "Spider One Suit", "Spider Two Suits"};

// Builds the expected rules text apart from the window: a fresh GameDetailsClass loaded for the
// game, with its mRules reduced by PlainText. Comparisons with RulesEditField's toPlainText
// therefore ignore styling and check only the words.
QString RulesItemText(const QString& game)
{
    GameDetailsClass details;
    details.SetGameDetails(game);
    return PlainText(details.mRules);
}

// The words of the area's text shown in bold, in order.
QStringList BoldParts(QTextEdit* area)
{
    // Walks every block and every fragment of the document. A fragment is a run of one character
    // format, so each bold run becomes one entry, and the entries keep document order.
    QStringList parts;
    for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().font().bold())
                parts << it.fragment().text();
    return parts;
}

// An empty subclass whose only job is to give these tests their suite name, GameFinder.
class GameFinder : public Fixture
{};

TEST_F(GameFinder, FirstRunShowsTheFirstGamesRulesFromTheTop)
{
    // Every check below needs the running program and its window, so a failed start ends the test
    // at once.
    ASSERT_TRUE(Start());
    GameFinderWindow* finder = Finder();
    EXPECT_TRUE(finder->isVisible());
    EXPECT_EQ(finder->windowTitle(), "Quintell Game Finder");
    // The designed size is the content's, below the menu bar, and the
    // smallest it can be.
    EXPECT_EQ(finder->centralWidget()->size(), QSize(450, 400));
    // The placement helper measures the same 450 by 400 as the central widget, so its frame is the
    // content's, and TopExtra is the extra height above it.
    EXPECT_EQ(WindowPlacement::ContentFrame(finder).size(), QSize(450, 400));
    EXPECT_EQ(finder->GameFinderTabPanel->geometry(), QRect(20, 88, 410, 263));
    EXPECT_EQ(finder->RulesEditField->geometry(), QRect(36, 119, 378, 185));
    EXPECT_GT(WindowPlacement::TopExtra(finder), 0);
    // Asking for 300 by 300, below the designed size, must leave the content at 450 by 400,
    // because the designed size is also the smallest.
    finder->resize(300, 300);
    Settle();
    EXPECT_EQ(finder->centralWidget()->size(), QSize(450, 400));
    // Tab 0 is Rules, as the tab texts checked in the next test show.
    EXPECT_EQ(finder->SelectedTab(), 0);
    EXPECT_EQ(finder->mSelectedGame, "Klondike Deal 1");
    EXPECT_EQ(finder->GameNameStaticText->text(), "Klondike Deal 1");

    // Reads the popup's rows one by one so that the whole order is compared with kGames in one
    // check.
    QStringList rows;
    for (int i = 0; i < finder->GamesListPopupMenu->count(); ++i)
        rows << finder->GamesListPopupMenu->itemText(i);
    EXPECT_EQ(rows, kGames);
    EXPECT_EQ(finder->GamesListPopupMenu->currentText(), "Klondike Deal 1");

    // Without this, an empty rules text on both sides would let the next comparison pass
    // trivially.
    EXPECT_FALSE(RulesItemText("Klondike Deal 1").isEmpty());
    EXPECT_EQ(finder->RulesEditField->toPlainText(), RulesItemText("Klondike Deal 1"));
    // The rules open scrolled to the top, at value 0.
    EXPECT_EQ(finder->RulesEditField->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(finder->RulesEditField->isVisible());
    EXPECT_FALSE(finder->StatisticsListBox->isVisible());
    EXPECT_FALSE(finder->WinnableDealsEditField->isVisible());
    // The list is already filled while hidden. Its 27 rows are the ones
    // StatisticsAfterAWinAndALossAreFormatted lists: five headings, 18 values and four blank rows
    // between sections.
    EXPECT_EQ(finder->StatisticsListBox->rowCount(), 27);
}

TEST_F(GameFinder, ControlsHaveTheirDesignedTextsAndPlaces)
{
    ASSERT_TRUE(Start());
    GameFinderWindow* finder = Finder();
    QTabWidget* tabs = finder->GameFinderTabPanel;
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Rules");
    EXPECT_EQ(tabs->tabText(1), "Statistics");
    EXPECT_EQ(tabs->tabText(2), "Winnable Deals");
    EXPECT_EQ(finder->StatisticsResetButton->text(), "Reset...");
    EXPECT_EQ(finder->PlayWinnableButton->text(), "Play Winnable");
    EXPECT_EQ(finder->SyncButton->text(), "Sync All");
    EXPECT_EQ(finder->PlayButton->text(), "Play");
    EXPECT_EQ(finder->GameLabelStaticText->text(), "Game:");
    for (QToolButton* help : {finder->RulesHelpButton, finder->StatisticsHelpButton, finder->WinnableDealsHelpButton}) {
        EXPECT_EQ(help->text(), "?");
        // Each of the three help buttons shows "?" and takes focus only by Tab.
        EXPECT_EQ(help->focusPolicy(), Qt::TabFocus); // Tab reaches it, a click does not give it the keyboard
    }
    EXPECT_TRUE(finder->PlayButton->isDefault());
    EXPECT_EQ(finder->GroupBox1->title(), "");
    // Canvas1 must have been given an image.
    EXPECT_FALSE(finder->Canvas1->pixmap().isNull());

    // Within the content area, the controls keep their distance to the
    // edges they are locked to: the top ones their designed place, the
    // bottom row its distance to the bottom edge.
    QWidget* content = finder->centralWidget();
    // dh is how far the content's height differs from the designed 400. Every stretching height
    // and every bottom-anchored y is checked with dh added, so the checks hold whatever height the
    // menu bar takes. For example, content 380 high gives dh = -20, and Play then sits at y 343.
    const int dh = content->height() - 400;
    EXPECT_EQ(finder->GroupBox1->geometry(), QRect(20, 14, 410, 65));
    EXPECT_EQ(tabs->geometry(), QRect(20, 88, 410, 263 + dh));
    EXPECT_EQ(finder->RulesEditField->geometry(), QRect(36, 119, 378, 185 + dh));
    // The statistics list sits two pixels left of and above the rules field, at (34, 117) against
    // (36, 119), with the same size.
    EXPECT_EQ(finder->StatisticsListBox->geometry(), QRect(34, 117, 378, 185 + dh));
    EXPECT_EQ(finder->PlayButton->geometry(), QRect(362, 363 + dh, 68, 20));
    EXPECT_EQ(finder->GamesListPopupMenu->geometry(), QRect(59, 364 + dh, 120, 20));
    // Reset and Play Winnable share the row at y 316 + dh, each on its own page.
    EXPECT_EQ(finder->StatisticsResetButton->geometry(), QRect(354, 316 + dh, 58, 17));
    EXPECT_EQ(finder->PlayWinnableButton->geometry(), QRect(320, 316 + dh, 93, 17));
    EXPECT_EQ(finder->SyncButton->geometry(), QRect(229, 316 + dh, 79, 17));
    EXPECT_EQ(finder->RulesHelpButton->geometry(), QRect(36, 314 + dh, 22, 23));
    // The menu bar above the content takes its height from the tab panel only.
    EXPECT_LE(dh, 0);
    // The content may lose at most 40 pixels of its designed height, and it never gains any.
    EXPECT_GE(dh, -40);
}

TEST_F(GameFinder, ResizingStretchesThePagesAndKeepsTheButtonsAtTheirEdges)
{
    ASSERT_TRUE(Start());
    GameFinderWindow* finder = Finder();
    QWidget* content = finder->centralWidget();
    const QSize before = content->size();
    // TopExtra is added to the requested outer height so that the content itself asks for 600
    // high.
    finder->resize(700, 600 + WindowPlacement::TopExtra(finder));
    Settle();
    const int dw = content->width() - before.width();
    const int dh = content->height() - before.height();
    // Both deltas must be exact, so the content grows by exactly what was asked over its starting
    // size. From 450 by 400 this means 700 by 600.
    ASSERT_EQ(dw, 250);
    ASSERT_EQ(dh, 200);
    // h0 carries any gap between the starting content height and the designed 400 into each
    // bottom-anchored value. With content starting at 400, h0 is 0 and Play lands at y 363 + 200 =
    // 563.
    const int h0 = before.height() - 400;
    EXPECT_EQ(finder->GameFinderTabPanel->geometry(), QRect(20, 88, 410 + dw, 263 + h0 + dh));
    EXPECT_EQ(finder->RulesEditField->geometry(), QRect(36, 119, 378 + dw, 185 + h0 + dh));
    EXPECT_EQ(finder->GroupBox1->geometry(), QRect(20, 14, 410 + dw, 65));
    // The game's name and the image keep their positions while the group box widens by dw.
    EXPECT_EQ(finder->GameNameStaticText->pos(), QPoint(83, 22));
    EXPECT_EQ(finder->Canvas1->pos(), QPoint(13, 2));
    EXPECT_EQ(finder->PlayButton->geometry(), QRect(362 + dw, 363 + h0 + dh, 68, 20));
    EXPECT_EQ(finder->RulesHelpButton->geometry(), QRect(36, 314 + h0 + dh, 22, 23));
    EXPECT_EQ(finder->StatisticsResetButton->geometry(), QRect(354 + dw, 316 + h0 + dh, 58, 17));
    EXPECT_EQ(finder->GamesListPopupMenu->geometry(), QRect(59, 364 + h0 + dh, 120, 20));
    EXPECT_EQ(finder->GameLabelStaticText->y(), 365 + h0 + dh);
    // The statistics columns share the list's width 60 : 40.
    QTableWidget* list = finder->StatisticsListBox;
    // The Statistics page is shown first so that the list's viewport has its real width before the
    // columns are measured.
    finder->SetTab(1);
    Settle();
    const int inner = list->viewport()->width();
    // With a 600-pixel viewport, column 0 gets 360 and column 1 takes the remaining 240. Integer
    // division sends any leftover pixel to column 1.
    EXPECT_EQ(list->columnWidth(0), inner * 60 / 100);
    EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1), inner);
}

TEST_F(GameFinder, EachGameShowsItsRulesStatisticsAndWinnableDeals)
{
    ASSERT_TRUE(Start());
    // Every game its own history: game k has k * 10 games of which k won,
    // 100 + k known winnable deals of which k won, and k queued wins.
    for (int k = 0; k < kGames.size(); ++k) {
        const QString& game = kGames[k];
        StatClass stats;
        // Game k gets (k + 1) * 10 plays and k + 1 wins. Every game therefore shows 10.00%, and
        // only the counts tell the games apart.
        stats.mTotal = (k + 1) * 10;
        stats.mWins = k + 1;
        Store()->SetStats(game, stats);
        QList<qint32> deals;
        // The base 1000 * (k + 1) keeps each game's deals apart: game 0 gets 1001 to 1100, and
        // game 5 gets 6001 to 6105.
        for (int i = 1; i <= 100 + k; ++i)
            deals << 1000 * (k + 1) + i;
        Store()->AddWinnableGames(game, deals);
        // The first k deals of game k are marked won, so game 0 has none won and games 1 to 5 have
        // some.
        for (int i = 1; i <= k; ++i)
            Store()->MarkWinnableGameAsWon(game, 1000 * (k + 1) + i);
        // Queued wins use 500001 upward. Game 0 gets none, and every other game gets k of them.
        for (int i = 1; i <= k; ++i)
            Store()->AddUnsyncedWinnableGame(game, 500000 + i);
    }
    GameFinderWindow* finder = Finder();
    finder->SetTab(1);
    // Going from the last game back to the first makes each ChooseGame a real change, since the
    // window starts on the first game.
    for (int k = kGames.size() - 1; k >= 0; --k) {
        const QString& game = kGames[k];
        ChooseGame(game);
        SCOPED_TRACE(game.toStdString());
        EXPECT_EQ(finder->mSelectedGame, game);
        EXPECT_EQ(finder->GameNameStaticText->text(), game);
        EXPECT_EQ(finder->SelectedTab(), 1); // the page stays
        EXPECT_EQ(finder->RulesEditField->toPlainText(), RulesItemText(game));
        // Statistic looks a row up by its label and returns its value as text.
        EXPECT_EQ(Statistic("Games Played"), QString::number((k + 1) * 10));
        EXPECT_EQ(Statistic("Games Won"), QString::number(k + 1));
        // The value is the same for every k, because wins are always one tenth of the plays, shown
        // to two decimals.
        EXPECT_EQ(Statistic("Percent Won"), "10.00%");
        const QString winnable = finder->WinnableDealsEditField->toPlainText();
        EXPECT_TRUE(winnable.contains(
            QStringLiteral("%1 winnable deals of %2 have been identified by players.").arg(100 + k).arg(game)))
            << winnable.toStdString();
        // Exactly one of the two sentences appears per game. Game 0, with nothing won or queued,
        // gets the first, and the others get the second.
        EXPECT_EQ(winnable.contains("You have not played any of them."), k == 0);
        EXPECT_EQ(winnable.contains("uploaded to the server."), k > 0);
        // Every game has 100 + k deals of which only k are won, so unwon deals remain and the
        // button is on.
        EXPECT_TRUE(finder->PlayWinnableButton->isEnabled());
        // The markup is bold, not shown.
        EXPECT_FALSE(winnable.contains("<b>"));
        const QStringList bold = BoldParts(finder->WinnableDealsEditField);
        ASSERT_FALSE(bold.isEmpty());
        // The project heading is the first bold run, and the count of deals is bolded separately.
        EXPECT_EQ(bold.first(), "Quintell Community Project: Winnable Deals");
        EXPECT_TRUE(bold.contains(QString::number(100 + k)));
    }
}

TEST_F(GameFinder, AnotherGamesStatisticsStartAtTheirFirstRow)
{
    ASSERT_TRUE(Start());
    GameFinderWindow* finder = Finder();
    finder->SetTab(1);
    ChooseGame(QStringLiteral("Spider"));
    Settle();
    QScrollBar* bar = finder->StatisticsListBox->verticalScrollBar();
    // The check needs more rows than fit, otherwise the maximum would be 0 and both checks below
    // would prove nothing.
    ASSERT_GT(bar->maximum(), 0); // more rows than the page shows
    bar->setValue(bar->maximum());
    // The same game shown again (after a win, say) keeps its place.
    finder->SelectGame(QStringLiteral("Spider"));
    EXPECT_EQ(bar->value(), bar->maximum());
    ChooseGame(QStringLiteral("Free Cell"));
    Settle();
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(GameFinder, StyledTextsAreBoldWhereMarkedAtTheDesignedSize)
{
    ASSERT_TRUE(Start());
    QTextEdit* rules = Finder()->RulesEditField;
    GameDetailsClass details;
    details.SetGameDetails(QStringLiteral("Klondike Deal 1"));
    // ParseStyledText yields the plain text plus bold runs given as start and length. Each
    // expected piece is cut from the text by one run.
    const Globals::StyledText styled = Globals::ParseStyledText(details.mRules);
    ASSERT_FALSE(styled.bold.empty());
    QStringList expected;
    for (const Globals::BoldRun& run : styled.bold)
        expected << styled.text.mid(run.start, run.length);
    // Joined strings are compared so that it does not matter whether adjacent runs merge into one
    // fragment or one run splits into several.
    EXPECT_EQ(BoldParts(rules).join(QString()), expected.join(QString()));
    // Every fragment, bold or not, is 12 pixels.
    for (QTextBlock block = rules->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            EXPECT_EQ(it.fragment().charFormat().font().pixelSize(), 12);
}

TEST_F(GameFinder, StatisticsAfterAWinAndALossAreFormatted)
{
    ASSERT_TRUE(Start());
    StatClass stats;
    stats.mTotal = 2;
    stats.mWins = 1;
    // 3725 seconds shows as 1h 2m 5s. Over two games that averages 1862.5 seconds, shown as 31m
    // 2s, so the half second is dropped. 1200 seconds shows as 20m 0s.
    stats.mTotalGameTime = 3725;
    stats.mTotalWinTime = 1200;
    stats.mShortestWinTime = 1200;
    stats.mLongestWinTime = 1200;
    stats.mCurrentStreak = 1;
    // A streak of 1 with direction 1 is expected to read "1 loss".
    stats.mCurrentStreakDirection = 1;
    stats.mLongestWinStreak = 1;
    stats.mLongestLossStreak = 1;
    stats.mFewestWinMoves = 104;
    stats.mMostWinMoves = 104;
    stats.mHighestScore = 52;
    stats.mLowestScore = -40;
    // This count shows as "Wins without Undo=1". "Winnable Deals Won" stays 0 because no winnable
    // deals were stored.
    stats.mTotalWithoutUndo = 1;
    Store()->SetStats(QStringLiteral("Klondike Deal 1"), stats);
    // The statistics were stored after the window had shown them, so the list is rebuilt from the
    // store by hand.
    Finder()->SetStatistics();
    // Each row as StatisticsLines renders it. The empty strings are the blank rows between
    // sections.
    const QStringList expected = {
        "[Plays]",
        "Games Played=2",
        "Games Won=1",
        "Games Lost=1",
        "Percent Won=50.00%",
        "Wins without Undo=1",
        "Winnable Deals Won=0",
        "",
        "[Times]",
        "Total Time Played=1h 2m 5s",
        "Average Game Time=31m 2s",
        "Average Win Time=20m 0s",
        "Shortest Win Time=20m 0s",
        "Longest Win Time=20m 0s",
        "",
        "[Moves]",
        "Fewest Winning Moves=104",
        "Most Winning Moves=104",
        "",
        "[Streaks]",
        "Current Streak=1 loss",
        "Longest Win Streak=1",
        "Longest Loss Streak=1",
        "",
        "[Scores]",
        "Highest Score=52",
        "Lowest Score=-40",
    };
    EXPECT_EQ(StatisticsLines(), expected);
}

TEST_F(GameFinder, StatisticsRowsAlternateInColourAndTakeNoSelection)
{
    ASSERT_TRUE(Start());
    GameFinderWindow* finder = Finder();
    finder->SetTab(1);
    Settle();
    QTableWidget* list = finder->StatisticsListBox;
    ASSERT_EQ(list->rowCount(), 27);
    // Even rows are white and odd rows are the light grey, starting with row 0 white, in both
    // columns.
    for (int row = 0; row < list->rowCount(); ++row)
        for (int column = 0; column < 2; ++column) {
            ASSERT_NE(list->item(row, column), nullptr);
            EXPECT_EQ(list->item(row, column)->background().color(),
                      row % 2 ? QColor(0xF2, 0xF2, 0xF2) : QColor(Qt::white))
                << row;
        }
    // Each row is 18 pixels high.
    EXPECT_EQ(list->verticalHeader()->defaultSectionSize(), 18);
    // A click on a row selects nothing and edits nothing.
    const QRect cell = list->visualRect(list->model()->index(2, 0));
    // Row 2 is "Games Won", after the "[Plays]" heading and "Games Played". Neither a click nor a
    // double-click on it may select the row or open an editor.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(list->item(2, 0)->text(), "Games Won");
    EXPECT_EQ(list->findChild<QLineEdit*>(), nullptr); // no editor opened
}

TEST_F(GameFinder, AStoredCurrentGameIsShownAndOneThatIsNoGameIsNot)
{
    ASSERT_TRUE(Start());
    // The preference is set, then the window is closed and reopened so that it reads the
    // preference as it opens.
    Store()->SetPref(QLatin1String(PrefKeys::kCurrentGame), QStringLiteral("Free Cell"));
    Finder()->close();
    Settle();
    Globals::ShowGameFinderWindow(-1);
    EXPECT_EQ(Finder()->mSelectedGame, "Free Cell");
    EXPECT_EQ(Finder()->GamesListPopupMenu->currentText(), "Free Cell");

    // An unknown name, an empty name and a name differing only in case all fall back to the first
    // game, so the match is case-sensitive.
    for (const QString& stored : {QStringLiteral("Solitaire"), QStringLiteral(""), QStringLiteral("free cell")}) {
        Store()->SetPref(QLatin1String(PrefKeys::kCurrentGame), stored);
        Finder()->close();
        Settle();
        Globals::ShowGameFinderWindow(-1);
        SCOPED_TRACE(stored.toStdString());
        EXPECT_EQ(Finder()->mSelectedGame, "Klondike Deal 1");
        EXPECT_EQ(Finder()->GameNameStaticText->text(), "Klondike Deal 1");
        EXPECT_EQ(Finder()->GamesListPopupMenu->currentText(), "Klondike Deal 1");
        EXPECT_EQ(Finder()->RulesEditField->toPlainText(), RulesItemText("Klondike Deal 1"));
    }
}

TEST_F(GameFinder, SelectGameShowsTheGameAndThePopupNamesIt)
{
    ASSERT_TRUE(Start());
    GameFinderWindow* finder = Finder();
    ChooseGame(QStringLiteral("Spider"));
    // An empty name and an unknown name both leave Spider shown, unchanged.
    finder->SelectGame(QString());
    EXPECT_EQ(finder->mSelectedGame, "Spider");
    finder->SelectGame(QStringLiteral("No Such Game"));
    EXPECT_EQ(finder->mSelectedGame, "Spider");
    EXPECT_EQ(finder->GameNameStaticText->text(), "Spider");

    // Selecting a game while on Winnable Deals updates the hidden rules page too, and the tab
    // stays 2.
    finder->SetTab(2);
    finder->SelectGame(QStringLiteral("Free Cell"));
    EXPECT_EQ(finder->mSelectedGame, "Free Cell");
    EXPECT_EQ(finder->GameNameStaticText->text(), "Free Cell");
    EXPECT_EQ(finder->GamesListPopupMenu->currentText(), "Free Cell");
    EXPECT_EQ(finder->RulesEditField->toPlainText(), RulesItemText("Free Cell"));
    EXPECT_EQ(finder->SelectedTab(), 2);
}

TEST_F(GameFinder, TabsOutsideTheThreeAreIgnored)
{
    ASSERT_TRUE(Start());
    GameFinderWindow* finder = Finder();
    finder->SetTab(2);
    // Each page's buttons show only with that page, so Rules' help and Statistics' Reset are
    // hidden here.
    EXPECT_TRUE(finder->WinnableDealsEditField->isVisible());
    EXPECT_TRUE(finder->PlayWinnableButton->isVisible());
    EXPECT_TRUE(finder->SyncButton->isVisible());
    EXPECT_TRUE(finder->WinnableDealsHelpButton->isVisible());
    EXPECT_FALSE(finder->RulesHelpButton->isVisible());
    EXPECT_FALSE(finder->StatisticsResetButton->isVisible());
    // Tab 3 and negative tabs are ignored, leaving tab 2 selected.
    for (int bad : {3, -1, -7, 100})
        finder->SetTab(bad);
    EXPECT_EQ(finder->SelectedTab(), 2);

    // A damaged stored tab leaves the first one.
    for (const QString& stored : {QStringLiteral("3"), QStringLiteral("-2"), QStringLiteral("two")}) {
        Finder()->close();
        Store()->SetPref(QLatin1String(PrefKeys::kGameFinderWindowTabIndex), stored);
        Settle();
        Globals::ShowGameFinderWindow(-1);
        EXPECT_EQ(Finder()->SelectedTab(), 0) << stored.toStdString();
        EXPECT_TRUE(Finder()->RulesEditField->isVisible());
    }
}

TEST_F(GameFinder, FrameAndTabSurviveARestart)
{
    ASSERT_TRUE(Start());
    // The frame is given in content coordinates, the same that ContentFrame reads back after the
    // restart.
    WindowPlacement::SetContentFrame(Finder(), QRect(100, 120, 600, 500));
    Finder()->SetTab(2);
    ASSERT_TRUE(Restart());
    EXPECT_EQ(WindowPlacement::ContentFrame(Finder()), QRect(100, 120, 600, 500));
    EXPECT_EQ(Finder()->SelectedTab(), 2);
    EXPECT_TRUE(Finder()->WinnableDealsEditField->isVisible());

    // Closed by Game › Close Window: the five preferences are stored.
    WindowPlacement::SetContentFrame(Finder(), QRect(130, 140, 520, 430));
    Finder()->SetTab(1);
    // The menu handler closes the window, which is then gone, with gGameFinderWindow null. Closing
    // writes position, size and tab.
    Finder()->RunMenuHandler(QStringLiteral("GameCloseWindow"));
    Settle();
    EXPECT_EQ(Globals::gGameFinderWindow, nullptr);
    // Each preference reads back as text, so "130" is compared as a string.
    EXPECT_EQ(Store()->GetPref(QLatin1String(PrefKeys::kGameFinderWindowPosX)).Value().toString(), "130");
    EXPECT_EQ(Store()->GetPref(QLatin1String(PrefKeys::kGameFinderWindowPosY)).Value().toString(), "140");
    EXPECT_EQ(Store()->GetPref(QLatin1String(PrefKeys::kGameFinderWindowWidth)).Value().toString(), "520");
    EXPECT_EQ(Store()->GetPref(QLatin1String(PrefKeys::kGameFinderWindowHeight)).Value().toString(), "430");
    EXPECT_EQ(Store()->GetPref(QLatin1String(PrefKeys::kGameFinderWindowTabIndex)).Value().toString(), "1");
    // Reopening from the Window menu's action restores the stored frame and tab.
    App::Instance()->_WindowGameFinder_Action();
    EXPECT_EQ(WindowPlacement::ContentFrame(Finder()), QRect(130, 140, 520, 430));
    EXPECT_EQ(Finder()->SelectedTab(), 1);
}

TEST_F(GameFinder, OnlyAStoredWidthChangesOnlyTheWidth)
{
    {
        // The preferences are written straight into the file before the program starts. Release in
        // the inner scope lets Start open the file afterwards.
        PrefsDatabaseClass database(PrefsDatabaseClass::FilePath());
        database.SetPref(QLatin1String(PrefKeys::kRanOnce), QStringLiteral("Yes"));
        database.SetPref(QLatin1String(PrefKeys::kGameFinderWindowWidth), 640);
        database.Release();
    }
    ASSERT_TRUE(Start());
    // Only the stored width takes effect. The height stays at the designed 400, and the tab at 0.
    EXPECT_EQ(WindowPlacement::ContentFrame(Finder()).size(), QSize(640, 400));
    EXPECT_EQ(Finder()->SelectedTab(), 0);
}

TEST_F(GameFinder, ARequestedTabWinsOverTheStoredOne)
{
    ASSERT_TRUE(Start());
    Finder()->SetTab(2);
    Finder()->close();
    Settle();
    // The close stored tab 2, yet the tab asked for on opening, 1, is shown.
    Globals::ShowGameFinderWindow(1);
    EXPECT_EQ(Finder()->SelectedTab(), 1);
}

TEST_F(GameFinder, MenusFollowTheTabAndMinimizing)
{
    ASSERT_TRUE(Start());
    GameFinderWindow* finder = Finder();
    MainMenuBar* bar = MainMenuBar::Instance();
    MenuItem* statistics = bar->FindItem(QStringLiteral("ViewMenu"), QStringLiteral("ViewStatistics"));
    MenuItem* rules = bar->FindItem(QStringLiteral("HelpMenu"), QStringLiteral("HelpGameRules"));
    MenuItem* minimize = bar->FindItem(QStringLiteral("WindowMenu"), QStringLiteral("WindowMinimize"));
    ASSERT_TRUE(statistics && rules && minimize);
    // On Statistics the View › Statistics item is off, and on Rules the Help › Game Rules item is
    // off. Both are on for Winnable Deals, and Minimize is on for every tab.
    const struct
    {
        int tab;
        bool statisticsEnabled, rulesEnabled;
    } cases[] = {{0, true, false}, {1, false, true}, {2, true, true}};
    for (const auto& c : cases) {
        finder->SetTab(c.tab);
        finder->Event_EnableMenuItems();
        EXPECT_EQ(statistics->Enabled(), c.statisticsEnabled) << c.tab;
        EXPECT_EQ(rules->Enabled(), c.rulesEnabled) << c.tab;
        EXPECT_TRUE(minimize->Enabled());
    }
    // The commands switch the page.
    finder->RunMenuHandler(QStringLiteral("ViewStatistics"));
    EXPECT_EQ(finder->SelectedTab(), 1);
    finder->RunMenuHandler(QStringLiteral("HelpGameRules"));
    EXPECT_EQ(finder->SelectedTab(), 0);

    // Minimized: the Game Finder item loses its mark, the menus stay as they are.
    finder->mWindowMenuItem->SetChecked(true);
    finder->RunMenuHandler(QStringLiteral("WindowMinimize"));
    Settle();
    EXPECT_TRUE(finder->mMinimized);
    EXPECT_FALSE(finder->mWindowMenuItem->Checked());
    // Both items are turned off by hand. Unminimized, tab 2 would turn both on, so their staying
    // off shows the update is skipped while minimized.
    statistics->SetEnabled(false);
    rules->SetEnabled(false);
    finder->SetTab(2);
    finder->Event_EnableMenuItems();
    EXPECT_FALSE(statistics->Enabled());
    EXPECT_FALSE(rules->Enabled());
    // Restoring the window clears mMinimized.
    finder->showNormal();
    Settle();
    EXPECT_FALSE(finder->mMinimized);
}

TEST_F(GameFinder, ResetAsksThenClearsTheShownGamesStatistics)
{
    ASSERT_TRUE(Start());
    StatClass stats;
    stats.mTotal = 9;
    stats.mWins = 4;
    // The same statistics go to two games so that clearing one can be seen to leave the other at 9
    // plays.
    stats.mScore = 120;
    stats.mHighestScore = 200;
    Store()->SetStats(QStringLiteral("Spider"), stats);
    Store()->SetStats(QStringLiteral("Free Cell"), stats);
    GameFinderWindow* finder = Finder();
    ChooseGame(QStringLiteral("Spider"));
    finder->SetTab(1);
    ASSERT_EQ(Statistic("Games Played"), "9");

    // Cancel keeps everything.
    mMessages.clear();
    // Only the next prompt is answered with Cancel. The second click below gets a prompt answered
    // so that the reset goes ahead.
    AnswerNext(Platform::MessageAnswer::Cancel);
    QTest::mouseClick(finder->StatisticsResetButton, Qt::LeftButton);
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_EQ(mMessages[0].message, "Reset the statistics of Spider?");
    EXPECT_EQ(mMessages[0].actionText, "Reset");
    EXPECT_EQ(mMessages[0].cancelText, "Cancel");
    // The prompt is raised over the finder window.
    EXPECT_EQ(mMessageParents[0], finder);
    EXPECT_EQ(Statistic("Games Played"), "9");
    EXPECT_EQ(Store()->GetStats(QStringLiteral("Spider")).Value().mTotal, 9);

    // Reset clears that game only, and shows it cleared.
    QTest::mouseClick(finder->StatisticsResetButton, Qt::LeftButton);
    EXPECT_EQ(mMessages.size(), 2u);
    // The cleared statistics equal a default StatClass, and Free Cell keeps its 9 plays.
    EXPECT_EQ(Store()->GetStats(QStringLiteral("Spider")), StatClass());
    EXPECT_EQ(Store()->GetStats(QStringLiteral("Free Cell")).Value().mTotal, 9);
    EXPECT_EQ(Statistic("Games Played"), "0");
    // With no games played the percentage reads "0%", without the two decimals of "10.00%".
    EXPECT_EQ(Statistic("Percent Won"), "0%");
    EXPECT_EQ(Statistic("Highest Score"), "0");
    EXPECT_EQ(finder->SelectedTab(), 1);
}

// Another program holds the file past the wait as the player looks at a
// game: its statistics and its winnable deals show as nothing (never as
// zeros or "no winnable deals"), Play Winnable waits for them, the player
// hears once that the wait ran out, and both pages fill by themselves once
// the file can be read again.
TEST_F(GameFinder, StatisticsAndWinnableDealsThatCannotBeReadFillOnceTheFileCanBeRead)
{
    // For this test's scope, the store's wait for a held file is set to 200.
    StoreTest::LockWait wait(200);
    ASSERT_TRUE(Start());
    const QString game = QStringLiteral("Spider Two Suits");
    {
        // Deals another run downloaded, of a game this run has not shown.
        RawDatabase raw(PrefsDatabaseClass::FilePath());
        for (const int number : {5, 6, 7})
            raw.Exec(QStringLiteral("INSERT INTO WinnableGames (GameName, GameNumber, IsWon) VALUES (?, ?, 0)"),
                     {game, number});
    }
    Finder()->SetTab(GameFinderWindow::kStatisticsTab);
    Store()->NewAction();
    auto other = std::make_unique<RawDatabase>(PrefsDatabaseClass::FilePath());
    // An exclusive transaction from a second connection holds the file, so the store's reads for
    // the new game wait and run out.
    ASSERT_TRUE(other->Exec(QStringLiteral("BEGIN EXCLUSIVE")));
    mMessages.clear();
    ChooseGame(game);
    Settle();
    EXPECT_EQ(Finder()->GameNameStaticText->text(), game);
    // The list shows no rows at all, rather than rows of zeros.
    EXPECT_EQ(Finder()->StatisticsListBox->rowCount(), 0) << "statistics shown that could not be read";
    EXPECT_EQ(Finder()->WinnableDealsEditField->toPlainText(), QString())
        << "winnable deals shown that could not be read";
    EXPECT_FALSE(Finder()->PlayWinnableButton->isEnabled());
    // The first wait of the run that ran out is told once: what shows blank
    // until the other program lets go.
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_EQ(mMessages[0].message, QStringLiteral("Quintell's preferences file is in use by another program."));
    EXPECT_TRUE(mMessages[0].explanation.contains(QStringLiteral("statistics and winnable deals, shows blank")))
        << mMessages[0].explanation.toStdString();
    mMessages.clear();
    // Nothing to play meanwhile: the button plays nothing.
    Finder()->PlayWinnableButton_Action();
    EXPECT_TRUE(Globals::gTable == nullptr || Globals::gTable->mCurrentGame == nullptr);

    // Releasing the file lets the window fill itself. The wait polls up to 6000 ms with no further
    // action from the test.
    other.reset();
    EXPECT_TRUE(QTest::qWaitFor([] { return Finder()->StatisticsListBox->rowCount() > 0; }, 6000));
    EXPECT_EQ(Statistic(QStringLiteral("Games Played")), QStringLiteral("0"));
    const QString winnable = Finder()->WinnableDealsEditField->toPlainText();
    // All three deals inserted directly are counted once the file can be read.
    EXPECT_TRUE(
        winnable.contains(QStringLiteral("3 winnable deals of Spider Two Suits have been identified by players.")))
        << winnable.toStdString();
    EXPECT_TRUE(Finder()->PlayWinnableButton->isEnabled());
    // Recovery brings no further message.
    EXPECT_TRUE(mMessages.empty());
}

// A game chosen with the keyboard while another program holds the file:
// the heading, the popup and the rules name the new game at once, before
// the store's wait for the file, and nothing of the game shown before stays
// under them meanwhile.
TEST_F(GameFinder, AGameChosenByTypingIsNamedAtOnceWhileTheFileIsHeld)
{
    // Here the wait, 1500, is longer than the 300 ms timer below, so the timer can fire while the
    // key's action still waits.
    StoreTest::LockWait wait(1500);
    ASSERT_TRUE(Start());
    GameFinderWindow* finder = Finder();
    finder->SetTab(GameFinderWindow::kStatisticsTab);
    ChooseGame(QStringLiteral("Spider"));
    Settle();
    ASSERT_GT(finder->StatisticsListBox->rowCount(), 0);
    Store()->NewAction();
    auto other = std::make_unique<RawDatabase>(PrefsDatabaseClass::FilePath());
    ASSERT_TRUE(other->Exec(QStringLiteral("BEGIN EXCLUSIVE")));

    // Seen records what the window showed at the moment the timer fired.
    struct Seen
    {
        bool duringTheKey = false;
        QString heading, popup, rules;
        // The value -1 marks that the timer has not fired yet, and the wait below polls for it to
        // become 0 or more.
        int statisticsRows = -1;
        QString winnable;
    } seen;
    bool inTheKey = false;
    // Fires while the key's action waits for the file (the windows repaint
    // meanwhile), or after it when nothing waited.
    QTimer::singleShot(300, finder, [&] {
        seen.duringTheKey = inTheKey;
        seen.heading = finder->GameNameStaticText->text();
        seen.popup = finder->GamesListPopupMenu->currentText();
        seen.rules = finder->RulesEditField->toPlainText();
        seen.statisticsRows = finder->StatisticsListBox->rowCount();
        seen.winnable = finder->WinnableDealsEditField->toPlainText();
    });
    inTheKey = true;
    // Typing F moves the popup to the first entry starting with F, which in kGames is "Free Cell".
    QTest::keyClick(finder->GamesListPopupMenu, Qt::Key_F); // "Free Cell"
    inTheKey = false;
    // Waits up to 5000 ms for the timer to record its snapshot.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.statisticsRows >= 0; }, 5000));
    EXPECT_TRUE(seen.duringTheKey) << "the key's action did not wait for the file";
    EXPECT_EQ(seen.heading, QStringLiteral("Free Cell"));
    EXPECT_EQ(seen.popup, QStringLiteral("Free Cell"));
    EXPECT_EQ(seen.rules, RulesItemText(QStringLiteral("Free Cell")));
    // Spider had rows before, so 0 here means its statistics were cleared before the wait began.
    EXPECT_EQ(seen.statisticsRows, 0) << "the statistics of Spider stayed under the heading of Free Cell";
    EXPECT_EQ(seen.winnable, QString());
    // The lock is released, and the messages from the run-out wait are dropped.
    other.reset();
    mMessages.clear();
}

TEST_F(GameFinder, PlayWinnableIsOffWithoutUnwonDealsAndDoesNothingThen)
{
    ASSERT_TRUE(Start());
    GameFinderWindow* finder = Finder();
    ChooseGame(QStringLiteral("Spider One Suit"));
    // Spider One Suit has no winnable deals yet, so the button starts off.
    EXPECT_FALSE(finder->PlayWinnableButton->isEnabled());
    // One unwon deal, number 77, is added, and SetWinnableDeals rebuilds the page and turns the
    // button on.
    Store()->AddWinnableGame(QStringLiteral("Spider One Suit"), 77, 0);
    finder->SetWinnableDeals();
    EXPECT_TRUE(finder->PlayWinnableButton->isEnabled());
    // Won since the tab was built: the button stays on but plays nothing.
    Store()->MarkWinnableGameAsWon(QStringLiteral("Spider One Suit"), 77);
    finder->PlayWinnableButton_Action();
    // Neither a play window nor a table was created.
    EXPECT_EQ(Globals::gPlayWindow, nullptr);
    EXPECT_EQ(Globals::gTable, nullptr);
    // After rebuilding, the only deal is won, so the button turns off and the text tells that the
    // deal was played.
    finder->SetWinnableDeals();
    EXPECT_FALSE(finder->PlayWinnableButton->isEnabled());
    EXPECT_TRUE(finder->WinnableDealsEditField->toPlainText().contains("You have played it."));
}

TEST_F(GameFinder, HelpButtonsOpenTheHelpOnTheirTopic)
{
    ASSERT_TRUE(Start());
    GameFinderWindow* finder = Finder();
    const struct
    {
        int tab;
        QWidget* text;
        QToolButton* button;
        const char* topic;
        const char* item;
    } cases[] = {
        {0, finder->RulesEditField, finder->RulesHelpButton, "Rules", "HelpRules"},
        {1, finder->StatisticsListBox, finder->StatisticsHelpButton, "Statistics", "HelpStatistics"},
        {2, finder->WinnableDealsEditField, finder->WinnableDealsHelpButton, "Winnable Deals", "HelpWinnableDeals"},
    };
    for (const auto& c : cases) {
        // Each page's button is tried both by a click and by Tab then Space.
        for (const bool keyboard : {false, true}) {
            SCOPED_TRACE(c.topic);
            SCOPED_TRACE(keyboard ? "Tab from the page's text, then Space" : "a click");
            finder->SetTab(c.tab);
            // Any open help is first moved to another tab and topic, so the checks below prove the
            // button chose its own topic.
            if (Help())
                Help()->SetSelection(1, QStringLiteral("Stock")); // the help on another tab
            if (keyboard) {
                // The finder is made the active window so that the key clicks reach it.
                QApplication::setActiveWindow(finder);
                // Focus starts on the page's text. A single Tab must land on the help button, the
                // first button after that text.
                c.text->setFocus(Qt::TabFocusReason);
                QTest::keyClick(finder->windowHandle(), Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), c.button);
                QTest::keyClick(finder->windowHandle(), Qt::Key_Space);
            } else {
                QTest::mouseClick(c.button, Qt::LeftButton);
            }
            HelpWindow* help = Help();
            ASSERT_NE(help, nullptr);
            EXPECT_TRUE(help->isVisible());
            // The help opens on its first tab, with exactly one topic selected, whose text is the
            // plain form of the matching resource item.
            EXPECT_EQ(help->HelpTabPanel->currentIndex(), 0);
            ASSERT_EQ(help->HelpHowListBox->selectedItems().size(), 1);
            EXPECT_EQ(help->HelpHowListBox->selectedItems().first()->text(), c.topic);
            EXPECT_EQ(help->HelpHowEditField->toPlainText(), PlainText(Resources::Text(c.item)));
        }
    }
}

// Tab from the game list, which has the keyboard as the window opens,
// goes to Play, then up to the tabs and through the page shown, its text
// or list and then its buttons from left to right ("?" first), and back to
// the list; Shift+Tab goes the same way back.
TEST_F(GameFinder, TabGoesFromTheGameListToPlayAndThroughThePageShown)
{
    ASSERT_TRUE(Start());
    // Unwon winnable deals make Play Winnable usable, so that it takes Tab.
    ASSERT_TRUE(Store()->AddWinnableGames(QStringLiteral("Klondike Deal 1"), {11, 22}));
    GameFinderWindow* finder = Finder();
    // The page is rebuilt so the button picks up the new deals.
    finder->SetWinnableDeals();
    QApplication::setActiveWindow(finder);
    const struct
    {
        int tab;
        QStringList visited;
    } pages[] = {
        {GameFinderWindow::kRulesTab,
         {"PlayButton", "qt_tabwidget_tabbar", "RulesEditField", "RulesHelpButton", "GamesListPopupMenu"}},
        {GameFinderWindow::kStatisticsTab,
         {"PlayButton", "qt_tabwidget_tabbar", "StatisticsListBox", "StatisticsHelpButton", "StatisticsResetButton",
          "GamesListPopupMenu"}},
        {GameFinderWindow::kWinnableDealsTab,
         {"PlayButton", "qt_tabwidget_tabbar", "WinnableDealsEditField", "WinnableDealsHelpButton", "SyncButton",
          "PlayWinnableButton", "GamesListPopupMenu"}},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.tab);
        finder->SetTab(page.tab);
        // Each page's round of Tabs ends back on the game list, so every page starts from the
        // list.
        ASSERT_EQ(QApplication::focusWidget(), finder->GamesListPopupMenu);
        QStringList forward;
        for (int i = 0; i < page.visited.size(); ++i) {
            QTest::keyClick(finder->windowHandle(), Qt::Key_Tab);
            // Records the focused control's object name after each Tab, or an empty string if
            // nothing has focus.
            forward << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        }
        EXPECT_EQ(forward, page.visited);
        QStringList back;
        for (int i = 0; i < page.visited.size(); ++i) {
            QTest::keyClick(finder->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
            // Prepending puts the Shift+Tab steps in forward order for comparison. On Rules the
            // five steps go RulesHelpButton, RulesEditField, tab bar, PlayButton,
            // GamesListPopupMenu, which read as the list followed by the first four forward steps.
            back.prepend(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        }
        // Back from the list to the list, the same controls the other way.
        EXPECT_EQ(back, QStringList{"GamesListPopupMenu"} + page.visited.mid(0, page.visited.size() - 1));
    }
}

} // namespace
