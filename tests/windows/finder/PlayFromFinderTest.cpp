// Starting games from the game finder in the running program, playing them
// in the real play window with drags on the table, and what the finder shows
// afterwards - also after the program is started again.
#include "FinderTestSupport.h"

#include "cards/CardClass.h"
#include "cards/StackClass.h"
#include "platform/MenuItem.h"
#include "platform/PlatformGlobals.h"
#include "platform/Random.h"
#include "platform/Sound.h"
#include "store/GlobalPrefsClass.h"
#include "store/PrefKeys.h"
#include "store/StatClass.h"
#include "store/StoreTestSupport.h"
#include "support/RawDatabase.h"
#include "windows/play/PlayGameNumberWindow.h"
#include "windows/play/PlayWindowToolbarClass.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

// A won game of Free Cell deal 6, one card per drag: stack IDs are the
// foundations 0-3, the columns 4-11 and the free cells 12-15; the first ace
// goes to foundation 0, the next new suit to 1, and so on.
constexpr int kWinnableDeal = 6;
const char* const kWinningDrags =
    "6>8 11>12 11>0 6>0 5>0 9>13 9>1 4>6 9>14 9>4 9>1 14>1 9>5 4>9 4>5 9>5 12>9 4>9 4>12 4>0 8>0 10>4 8>5 8>2 "
    "10>2 10>14 10>7 10>0 14>0 4>0 4>6 4>3 11>3 12>4 13>6 8>6 8>2 7>2 8>12 8>2 11>2 12>8 4>8 5>4 5>2 5>11 5>0 "
    "5>9 5>8 5>12 5>1 5>3 12>3 7>3 4>3 6>3 6>2 11>3 11>2 11>3 9>3 6>4 6>2 6>3 6>11 6>2 5>2 6>5 6>1 10>1 7>1 "
    "5>1 4>1 7>1 8>1 11>1 7>4 7>5 7>2 7>0 9>0 8>0 4>0 8>1 9>3 5>3";

// The deal as it lies: each column from the bottom card up.
// clang-format off
const char* const kDeal6Columns[] = {
    "AH 9D 4C QC JC 8H TS",
    "QS 3H 4D 4H JD TH 3C",
    "5D 8D JS QD JH 2C 5C",
    "TC KS KH KC TD 7D 5H",
    "5S KD 3S 7H AS 6H",
    "9C 2D 7S 3D AD 8S",
    "6D 6C 4S 7C 2S 8C",
    "9H 9S 6S 2H AC QH",
};
// clang-format on

class PlayFromFinder : public FinderTest::Fixture
{
public:
    static TableClass* Table() { return Globals::gTable; }
    static GameClass* Game() { return Table() ? Table()->mCurrentGame.get() : nullptr; }
    static PlayWindow* Play() { return Globals::PlayWindowObject(); }
    static StackRef Stack(int id) { return Table()->GetStackFromID(id); }

    static QString CardName(const CardClass* card)
    {
        static const char* const kRanks[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "T", "J", "Q", "K"};
        static const char* const kSuits[] = {"", "C", "D", "H", "S"};
        return QLatin1String(kRanks[card->mRank]) + QLatin1String(kSuits[card->mSuit]);
    }
    static QString Column(int id)
    {
        QStringList cards;
        for (const CardClass* c = Stack(id)->mBottomCard.get(); c; c = c->mNextCard.get())
            cards << CardName(c);
        return cards.join(QLatin1Char(' '));
    }

    static void SendMouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(p), QPointF(Table()->mapToGlobal(p)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(Table(), &event);
    }

    // Drags the top card of one stack to where the other takes its next card,
    // as the player's hand does: press on the card, move, release.
    void DragTopCard(int fromId, int toId)
    {
        const CardRef card = Stack(fromId)->mTopCard;
        ASSERT_TRUE(card) << "stack " << fromId << " is empty";
        const QPoint grab(card->mPosX + card->mWidth / 2, card->mPosY + card->mHeight / 2);
        int x = 0, y = 0;
        Stack(toId)->GetNextTopCardPosition(x, y);
        const QPoint drop = grab + QPoint(x - card->mPosX, y - card->mPosY);
        mTicks.mNow += 120; // well apart from the last click: never a double-click
        SendMouse(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        SendMouse(QEvent::MouseMove, grab + (drop - grab) / 2, Qt::NoButton, Qt::LeftButton);
        SendMouse(QEvent::MouseMove, drop, Qt::NoButton, Qt::LeftButton);
        SendMouse(QEvent::MouseButtonRelease, drop, Qt::LeftButton, Qt::NoButton);
        Settle();
    }

    // Game › "Play Deal Number…" in the play window, the number typed into
    // its sheet and played.
    void PlayDealNumber(int number)
    {
        QTimer::singleShot(0, [number] {
            PlayGameNumberWindow* sheet = PlayGameNumberWindow::Current();
            ASSERT_NE(sheet, nullptr);
            sheet->GameNumberEditField->setText(QString::number(number));
            sheet->PlayPushButton_Action();
        });
        QApplication::setActiveWindow(Play());
        EXPECT_TRUE(MainMenuBar::Instance()->Choose(
            MainMenuBar::Instance()->FindItem(QStringLiteral("GameMenu"), QStringLiteral("GamePlayGameNumber"))));
        Settle();
    }

    // Deal 6 of Free Cell, in the winnable list, played by its number while
    // another program holds the file past the wait, on a game of Free Cell
    // whose deal never needed the list: the run cannot tell that the deal is
    // winnable as it deals it. The game is won once the other program has
    // let go, or while it still holds the file; either way the deal is won
    // in the list, counted as a winnable win and not queued for upload, once
    // the file can be read.
    void WinADealNumberTypedWhileTheFileIsHeld(bool winWhileHeld)
    {
        StoreTest::LockWait wait(200);
        ASSERT_TRUE(Start());
        const QString game = QStringLiteral("Free Cell");
        Globals::ShowPlayWindow();
        Table()->NewGame(game, 0);
        Settle();
        ASSERT_NE(Game(), nullptr);
        {
            RawDatabase raw(PrefsDatabaseClass::FilePath());
            raw.Exec(QStringLiteral("INSERT INTO WinnableGames (GameName, GameNumber, IsWon) VALUES (?, ?, 0)"),
                     {game, kWinnableDeal});
        }
        Store()->NewAction();
        auto other = std::make_unique<RawDatabase>(PrefsDatabaseClass::FilePath());
        ASSERT_TRUE(other->Exec(QStringLiteral("BEGIN EXCLUSIVE")));
        mMessages.clear();
        PlayDealNumber(kWinnableDeal);
        ASSERT_EQ(Play()->windowTitle(), "Free Cell - Deal #6");
        EXPECT_EQ(Game()->mWinnable, GameClass::Winnable::Unsettled);
        // Nothing the player asked for waits on the list: the player hears
        // only that the wait ran out.
        EXPECT_EQ(MessageTexts(),
                  QStringList{QStringLiteral("Quintell's preferences file is in use by another program.")});
        mMessages.clear();
        if (!winWhileHeld) {
            other.reset();
            // Settled once the file can be read, without the player doing
            // anything.
            EXPECT_TRUE(QTest::qWaitFor([] { return Game()->mWinnable == GameClass::Winnable::Yes; }, 6000));
        }
        Store()->NewAction();
        PlayDeal6ToAWin();
        ASSERT_TRUE(Game()->mWon);
        EXPECT_TRUE(MessageTexts().contains("You won Free Cell!"));
        if (winWhileHeld) {
            other.reset();
            EXPECT_TRUE(QTest::qWaitFor([] { return Statistic("Winnable Deals Won") == "1"; }, 6000));
        }
        EXPECT_EQ(Finder()->mSelectedGame, game);
        EXPECT_EQ(Statistic("Games Won"), "1");
        EXPECT_EQ(Statistic("Winnable Deals Won"), "1");
        EXPECT_EQ(Store()->GetWinnableGameUnwonCount(game), 0);
        EXPECT_EQ(Store()->GetWinnableGameTotalCount(game), 1);
        EXPECT_EQ(Store()->GetUnsyncedWinnableGameCount(game), 0) << "queued for upload as a random deal";
    }

    // Plays the whole winning sequence; every drag must land.
    void PlayDeal6ToAWin()
    {
        for (int column = 0; column < 8; ++column)
            ASSERT_EQ(Column(4 + column), QString::fromLatin1(kDeal6Columns[column])) << "column " << column + 1;
        const QStringList drags = QString::fromLatin1(kWinningDrags).split(QLatin1Char(' '));
        int step = 0;
        for (const QString& drag : drags) {
            ++step;
            const int from = drag.section(QLatin1Char('>'), 0, 0).toInt();
            const int to = drag.section(QLatin1Char('>'), 1, 1).toInt();
            const int before = Stack(to)->GetNumCards(3);
            DragTopCard(from, to);
            ASSERT_EQ(Stack(to)->GetNumCards(3), before + 1) << "drag " << step << ": " << drag.toStdString();
        }
    }

    static int DealNumberInTitle()
    {
        static const QRegularExpression pattern(QStringLiteral(" - Deal #(\\d+)$"));
        const QRegularExpressionMatch match = pattern.match(Play()->windowTitle());
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
};

TEST_F(PlayFromFinder, PlayStartsARandomDealOfTheShownGame)
{
    ASSERT_TRUE(Start());
    GameFinderWindow* finder = Finder();
    ChooseGame(QStringLiteral("Spider Two Suits"));
    QTest::mouseClick(finder->PlayButton, Qt::LeftButton);
    Settle();
    ASSERT_NE(Play(), nullptr);
    EXPECT_TRUE(Play()->isVisible());
    ASSERT_NE(Game(), nullptr);
    EXPECT_EQ(Game()->mName, "Spider Two Suits");
    EXPECT_TRUE(Play()->windowTitle().startsWith("Spider Two Suits - Deal #"));
    const int first = DealNumberInTitle();
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 999999999);
    EXPECT_EQ(Store()->GetPref(QLatin1String(PrefKeys::kCurrentGame)).Value().toString(), "Spider Two Suits");
    EXPECT_TRUE(finder->isVisible()); // the finder stays open
    EXPECT_EQ(Finder(), finder);

    // Return is the finder's default button.
    ChooseGame(QStringLiteral("Free Cell"));
    QApplication::setActiveWindow(finder);
    QTest::keyClick(finder, Qt::Key_Return);
    Settle();
    ASSERT_NE(Game(), nullptr);
    EXPECT_EQ(Game()->mName, "Free Cell");
    EXPECT_TRUE(Play()->windowTitle().startsWith("Free Cell - Deal #"));
}

// The game list has the keyboard as the finder opens, and shows it: the
// arrow keys (and Home and End) choose the game, Return plays the one
// chosen. The finder comes back with the keyboard in the list after a deal
// it started (however Play was pressed) and when the Game Finder command
// brings it forward from elsewhere in it.
TEST_F(PlayFromFinder, TheGameListHasTheKeyboardArrowsChooseAndReturnPlays)
{
    ASSERT_TRUE(Start());
    GameFinderWindow* finder = Finder();
    QComboBox* list = finder->GamesListPopupMenu;
    QApplication::setActiveWindow(finder);
    Settle();
    ASSERT_EQ(QApplication::focusWidget(), list);
    ASSERT_EQ(list->currentText(), QStringLiteral("Klondike Deal 1"));
    // Its focus shows: the list looks otherwise without the keyboard.
    const QImage focused = list->grab().toImage();
    list->clearFocus();
    EXPECT_NE(list->grab().toImage(), focused) << "the list shows no keyboard focus";
    list->setFocus();

    const struct
    {
        Qt::Key key;
        const char* chosen;
    } keys[] = {{Qt::Key_Down, "Klondike Deal 3"}, {Qt::Key_Down, "Free Cell"},       {Qt::Key_Up, "Klondike Deal 3"},
                {Qt::Key_End, "Spider Two Suits"}, {Qt::Key_Home, "Klondike Deal 1"}, {Qt::Key_Down, "Klondike Deal 3"},
                {Qt::Key_Down, "Free Cell"},       {Qt::Key_Down, "Spider"}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.chosen);
        QTest::keyClick(finder->windowHandle(), key.key);
        EXPECT_EQ(finder->SelectedGame(), QLatin1String(key.chosen));
        EXPECT_EQ(finder->GameNameStaticText->text(), QLatin1String(key.chosen));
    }
    EXPECT_EQ(Play(), nullptr) << "an arrow key dealt a game";
    QTest::keyClick(finder->windowHandle(), Qt::Key_Return);
    Settle();
    ASSERT_NE(Game(), nullptr);
    EXPECT_EQ(Game()->mName, QStringLiteral("Spider"));

    // Played with a click on Play, which takes the keyboard as it is
    // pressed: the keyboard is back in the list for when the finder comes
    // back.
    QApplication::setActiveWindow(finder);
    QTest::mouseClick(finder->PlayButton, Qt::LeftButton);
    Settle();
    EXPECT_EQ(finder->focusWidget(), list);

    // Brought forward by the Game Finder command from the play window with
    // the keyboard on Sync All: the list has it again.
    finder->SetTab(GameFinderWindow::kWinnableDealsTab);
    finder->SyncButton->setFocus();
    QApplication::setActiveWindow(Play());
    ASSERT_TRUE(MainMenuBar::Instance()->Choose(MainMenuBar::Instance()->FindItem(MenuNames::kWindowGameFinder)));
    Settle();
    EXPECT_TRUE(finder->isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), list);
    QTest::keyClick(finder->windowHandle(), Qt::Key_Up);
    EXPECT_EQ(finder->SelectedGame(), QStringLiteral("Free Cell"));
}

// A game dealt from the list with Return; meanwhile the keyboard moves on
// in the finder (Tab to Play, a click in the rules, the tabs), then the play
// window closes with Close Window: the finder comes up with the keyboard in
// its list again, and Down then Return plays the next game.
TEST_F(PlayFromFinder, TheGameListHasTheKeyboardAgainOnceThePlayWindowItDealtToCloses)
{
    ASSERT_TRUE(Start());
    GameFinderWindow* finder = Finder();
    QComboBox* list = finder->GamesListPopupMenu;
    const struct
    {
        const char* where;
        std::function<void()> moveOn;
        const char* dealt;
        const char* next;
    } meanwhile[] = {
        {"Play, by Tab", [&] { QTest::keyClick(finder->windowHandle(), Qt::Key_Tab); }, "Klondike Deal 1",
         "Klondike Deal 3"},
        {"the rules' text", [&] { finder->RulesEditField->setFocus(Qt::MouseFocusReason); }, "Klondike Deal 3",
         "Free Cell"},
        {"the tabs", [&] { finder->GameFinderTabPanel->tabBar()->setFocus(Qt::TabFocusReason); }, "Free Cell",
         "Spider"},
    };
    for (const auto& m : meanwhile) {
        SCOPED_TRACE(m.where);
        QApplication::setActiveWindow(finder);
        Settle();
        ASSERT_EQ(QApplication::focusWidget(), list);
        ASSERT_EQ(finder->SelectedGame(), QLatin1String(m.dealt));
        QTest::keyClick(finder->windowHandle(), Qt::Key_Return);
        Settle();
        ASSERT_NE(Play(), nullptr);
        ASSERT_EQ(Game()->mName, QLatin1String(m.dealt));

        QApplication::setActiveWindow(finder);
        m.moveOn();
        ASSERT_NE(QApplication::focusWidget(), list);
        QApplication::setActiveWindow(Play());
        ASSERT_TRUE(MainMenuBar::Instance()->Choose(MainMenuBar::Instance()->FindItem(MenuNames::kGameCloseWindow)));
        Settle();
        ASSERT_EQ(Play(), nullptr) << "the play window did not close";

        QApplication::setActiveWindow(finder);
        Settle();
        EXPECT_EQ(QApplication::focusWidget(), list);
        QTest::keyClick(finder->windowHandle(), Qt::Key_Down);
        EXPECT_EQ(finder->SelectedGame(), QLatin1String(m.next));
    }
}

TEST_F(PlayFromFinder, ReturnInTheOpenGameListOnlyChoosesTheGame)
{
    ASSERT_TRUE(Start());
    GameFinderWindow* finder = Finder();
    ChooseGame(QStringLiteral("Klondike Deal 1"));
    QApplication::setActiveWindow(finder);
    QComboBox* popup = finder->GamesListPopupMenu;
    popup->setFocus();

    // Opened, one game down with the arrow key, then Return (or Enter): the
    // list closes on that game, as a click in it does, and nothing is dealt.
    const struct
    {
        Qt::Key key;
        const char* chosen;
    } keys[] = {{Qt::Key_Return, "Klondike Deal 3"}, {Qt::Key_Enter, "Free Cell"}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.chosen);
        popup->showPopup();
        QWidget* list = popup->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, key.key);
        Settle();
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(Play(), nullptr);
        EXPECT_TRUE(mMessages.empty());
        EXPECT_EQ(finder->SelectedGame(), QLatin1String(key.chosen));
        EXPECT_EQ(popup->currentText(), QLatin1String(key.chosen));
    }

    // With the list closed, Return is the finder's Play button again.
    QApplication::setActiveWindow(finder);
    popup->setFocus();
    QTest::keyClick(popup, Qt::Key_Return);
    Settle();
    ASSERT_NE(Play(), nullptr);
    ASSERT_NE(Game(), nullptr);
    EXPECT_EQ(Game()->mName, "Free Cell");
}

TEST_F(PlayFromFinder, ANewFinderShowsTheGameOnTheTable)
{
    ASSERT_TRUE(Start());
    ChooseGame(QStringLiteral("Spider"));
    Finder()->PlayButton_Action();
    Settle();
    ASSERT_NE(Game(), nullptr);
    Finder()->close();
    Settle();
    Store()->SetPref(QLatin1String(PrefKeys::kCurrentGame), QStringLiteral("Free Cell"));
    Globals::ShowGameFinderWindow(-1);
    EXPECT_EQ(Finder()->mSelectedGame, "Spider");
    EXPECT_EQ(Finder()->GamesListPopupMenu->currentText(), "Spider");
}

TEST_F(PlayFromFinder, PlayWinnableStartsAnUnwonDealOfTheList)
{
    ASSERT_TRUE(Start());
    const QString game = QStringLiteral("Klondike Deal 3");
    Store()->AddWinnableGames(game, {1111, 2222, 3333});
    Store()->MarkWinnableGameAsWon(game, 2222);
    ChooseGame(game);
    Finder()->SetTab(2);
    ASSERT_TRUE(Finder()->PlayWinnableButton->isEnabled());
    std::set<int> started;
    Globals::gRandom = std::make_unique<Random>(20261212);
    for (int i = 0; i < 40; ++i) {
        QTest::mouseClick(Finder()->PlayWinnableButton, Qt::LeftButton);
        Settle();
        ASSERT_NE(Game(), nullptr);
        EXPECT_EQ(Game()->mName, game);
        EXPECT_EQ(Game()->mWinnable, GameClass::Winnable::Yes);
        started.insert(DealNumberInTitle());
    }
    // Either unwon deal, and only those.
    EXPECT_EQ(started, std::set<int>({1111, 3333}));
    EXPECT_TRUE(Finder()->isVisible());
}

TEST_F(PlayFromFinder, AWinnableDealWonIsMarkedAndCountedInTheStatistics)
{
    ASSERT_TRUE(Start());
    const QString game = QStringLiteral("Free Cell");
    Store()->AddWinnableGames(game, {kWinnableDeal});
    ChooseGame(game);
    Finder()->SetTab(2);
    EXPECT_TRUE(Finder()->WinnableDealsEditField->toPlainText().contains("You have not played it."));
    QTest::mouseClick(Finder()->PlayWinnableButton, Qt::LeftButton);
    Settle();
    ASSERT_EQ(Play()->windowTitle(), "Free Cell - Deal #6");
    mMessages.clear();
    PlayDeal6ToAWin();
    ASSERT_TRUE(Game()->mWon);
    EXPECT_TRUE(MessageTexts().contains("You won Free Cell!"));

    // The win brings the finder forward on the statistics of the game won.
    EXPECT_EQ(Finder()->mSelectedGame, game);
    EXPECT_EQ(Finder()->SelectedTab(), 1);
    EXPECT_EQ(Statistic("Games Played"), "1");
    EXPECT_EQ(Statistic("Games Won"), "1");
    EXPECT_EQ(Statistic("Percent Won"), "100.00%");
    EXPECT_EQ(Statistic("Winnable Deals Won"), "1");
    EXPECT_EQ(Statistic("Current Streak"), "1 win");
    EXPECT_EQ(Statistic("Fewest Winning Moves"), "86");
    // The deal is won in the list: nothing is left to play.
    EXPECT_EQ(Store()->GetWinnableGameUnwonCount(game), 0);
    EXPECT_EQ(Store()->GetUnsyncedWinnableGameCount(game), 0);
    ChooseGame(QStringLiteral("Spider"));
    ChooseGame(game);
    EXPECT_TRUE(Finder()->WinnableDealsEditField->toPlainText().contains("You have played it."));
    EXPECT_FALSE(Finder()->PlayWinnableButton->isEnabled());
}

TEST_F(PlayFromFinder, ADealNumberTypedWhileTheFileIsHeldIsWonAsAWinnableDealOnceItLetsGo)
{
    WinADealNumberTypedWhileTheFileIsHeld(false);
}

TEST_F(PlayFromFinder, ADealNumberTypedAndWonWhileTheFileIsHeldIsCountedOnceItLetsGo)
{
    WinADealNumberTypedWhileTheFileIsHeld(true);
}

// Play while another program holds the file past the wait, and the run
// has not read whether a saved game of that game waits: nothing changes.
// With no play window up none is left behind (an empty one, titled
// "Quintell", whose commands would do nothing); with a game in progress the
// game and its window stay as they were. Once the other program lets go,
// Play deals.
TEST_F(PlayFromFinder, APlayWhoseSavedGameCannotBeReadChangesNothing)
{
    StoreTest::LockWait wait(200);
    ASSERT_TRUE(Start());
    ChooseGame(QStringLiteral("Klondike Deal 1"));
    Store()->NewAction();
    auto other = std::make_unique<RawDatabase>(PrefsDatabaseClass::FilePath());
    ASSERT_TRUE(other->Exec(QStringLiteral("BEGIN EXCLUSIVE")));
    mMessages.clear();
    QTest::mouseClick(Finder()->PlayButton, Qt::LeftButton);
    Settle();
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Quintell cannot read its preferences file now.")});
    EXPECT_EQ(Game(), nullptr);
    EXPECT_TRUE(Play() == nullptr || !Play()->isVisible()) << "a play window without a game was left open";
    EXPECT_TRUE(Finder()->isVisible());

    other.reset();
    Store()->NewAction();
    QTest::mouseClick(Finder()->PlayButton, Qt::LeftButton);
    Settle();
    ASSERT_NE(Game(), nullptr);
    ASSERT_TRUE(Play()->isVisible());
    Game()->Start(); // in progress
    const quint64 inProgress = Game()->mSerial;
    const QString title = Play()->windowTitle();

    // Another game, whose saved game the run has not read either.
    Store()->NewAction();
    other = std::make_unique<RawDatabase>(PrefsDatabaseClass::FilePath());
    ASSERT_TRUE(other->Exec(QStringLiteral("BEGIN EXCLUSIVE")));
    ChooseGame(QStringLiteral("Spider"));
    QTest::mouseClick(Finder()->PlayButton, Qt::LeftButton);
    Settle();
    ASSERT_NE(Game(), nullptr);
    EXPECT_EQ(Game()->mSerial, inProgress);
    EXPECT_TRUE(Game()->IsInProgress());
    EXPECT_TRUE(Play()->isVisible());
    EXPECT_EQ(Play()->windowTitle(), title);
    for (QLatin1StringView button :
         {ToolItemNames::kNewGameToolItem, ToolItemNames::kCardsSmallToolItem, ToolItemNames::kAutoPlayToolItem})
        EXPECT_TRUE(Play()->GetToolbarButton(button)->isEnabled()) << button.data();
    other.reset();
    mMessages.clear();
}

TEST_F(PlayFromFinder, ALostGameShowsAtOnceInTheStatistics)
{
    ASSERT_TRUE(Start());
    const QString game = QStringLiteral("Free Cell");
    Store()->AddWinnableGames(game, {kWinnableDeal});
    ChooseGame(game);
    Finder()->SetTab(1);
    Finder()->PlayWinnableButton_Action();
    Settle();
    DragTopCard(6, 8); // the first move starts the game
    ASSERT_TRUE(Game()->mStarted);
    // A new deal of the same game, confirmed: the one in progress is lost.
    mMessages.clear();
    QTest::mouseClick(Finder()->PlayButton, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(MessageTexts().contains("Are you sure you want to play a new game of Free Cell?"));
    const QStringList expectedPlays = {
        "[Plays]",           "Games Played=1",      "Games Won=0",         "Games Lost=1",
        "Percent Won=0.00%", "Wins without Undo=0", "Winnable Deals Won=0"};
    EXPECT_EQ(StatisticsLines().mid(0, 7), expectedPlays);
    EXPECT_EQ(Statistic("Current Streak"), "1 loss");
    EXPECT_EQ(Statistic("Longest Loss Streak"), "1");
    EXPECT_EQ(Statistic("Average Win Time"), "0m 0s");
}

TEST_F(PlayFromFinder, ResetDuringAGameOfThatGameIsNotUndoneWhenTheGameEnds)
{
    ASSERT_TRUE(Start());
    const QString game = QStringLiteral("Free Cell");
    StatClass old;
    old.mTotal = 50;
    old.mWins = 20;
    old.mScore = 300;
    Store()->SetStats(game, old);
    ChooseGame(game);
    Finder()->SetTab(1);
    Finder()->PlayButton_Action();
    Settle();
    DragTopCard(4, 12); // into a free cell: the game is under way
    ASSERT_TRUE(Game()->mStarted);
    QTest::mouseClick(Finder()->StatisticsResetButton, Qt::LeftButton); // answered "Reset"
    EXPECT_EQ(Statistic("Games Played"), "0");
    // The game in progress ends as a loss: one game, not fifty-one.
    Finder()->PlayButton_Action();
    Settle();
    EXPECT_EQ(Store()->GetStats(game).Value().mTotal, 1);
    EXPECT_EQ(Store()->GetStats(game).Value().mWins, 0);
    EXPECT_EQ(Statistic("Games Played"), "1");
}

// Klondike Deal 3 in the running program, dealt from the finder, with its
// Reset on the Statistics tab: the status line, Edit › Undo, Game › New and
// the statistics afterwards, in both score displays and with a running total
// stored before or none.
class StatisticsReset : public PlayFromFinder
{
public:
    static constexpr int kStock = 11; // the Klondike stock's stack ID

    struct Case
    {
        bool cumulative;
        qint32 storedTotal;
    };
    static constexpr Case kCases[] = {{false, 0}, {true, 0}, {false, 300}, {true, 300}};

    static QString Moves() { return Play()->mMovesText; }
    static QString Score() { return Play()->mScoreText; }
    static QString ScoreText(qint32 n) { return QStringLiteral("Score: ") + QString::number(n); }

    // A deal of Klondike Deal 3 from the finder, on the statistics tab.
    void Deal(const Case& c)
    {
        const QString game = QStringLiteral("Klondike Deal 3");
        StatClass stored;
        stored.mScore = c.storedTotal;
        stored.mTotal = 4;
        Store()->SetStats(game, stored);
        Globals::gPrefs->SetShowScoreCumulative(c.cumulative);
        ChooseGame(game);
        Finder()->SetTab(1);
        Finder()->PlayButton_Action();
        Settle();
        ASSERT_NE(Game(), nullptr);
        ASSERT_EQ(Game()->mName, game);
        ASSERT_EQ(Moves(), "Moves: 0");
        ASSERT_EQ(Score(), ScoreText(c.cumulative ? c.storedTotal - 52 : -52));
    }

    // A click on the stock, as the player's hand makes it.
    void ClickStock()
    {
        const RectClass stock = Stack(kStock)->GetRectangle();
        const QPoint p(stock.mPosX + stock.mWidth / 2, stock.mPosY + stock.mHeight / 2);
        mTicks.mNow += 120; // never a double-click
        SendMouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        SendMouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        Settle();
    }

    static void Choose(const char* menu, const char* item)
    {
        MenuItem* found = MainMenuBar::Instance()->FindItem(QLatin1String(menu), QLatin1String(item));
        ASSERT_NE(found, nullptr) << item;
        MainMenuBar::Instance()->Refresh();
        ASSERT_TRUE(found->Enabled()) << item;
        found->Action()->trigger();
        Settle();
    }

    void Reset()
    {
        mMessages.clear();
        QTest::mouseClick(Finder()->StatisticsResetButton, Qt::LeftButton); // answered "Reset"
        Settle();
        ASSERT_EQ(MessageTexts(), QStringList({QStringLiteral("Reset the statistics of Klondike Deal 3?")}));
        EXPECT_EQ(Statistic("Games Played"), "0");
    }

    // Game › New, confirmed: the deal given up is counted into the cleared
    // statistics with its charge, and the next deal is charged in its turn.
    void NewAndCheckTheDealWasCharged(const Case& c)
    {
        ASSERT_NE(Game(), nullptr);
        const quint64 before = Game()->mSerial; // a new game may be made where the old one was
        Choose("GameMenu", "GameNew");
        ASSERT_NE(Game(), nullptr);
        ASSERT_NE(Game()->mSerial, before);
        EXPECT_EQ(Statistic("Games Played"), "1");
        EXPECT_EQ(Statistic("Games Lost"), "1");
        EXPECT_EQ(Statistic("Current Streak"), "1 loss");
        EXPECT_EQ(Statistic("Highest Score"), "0");
        EXPECT_EQ(Statistic("Lowest Score"), "-52");
        EXPECT_EQ(Store()->GetStats(QStringLiteral("Klondike Deal 3")).Value().mScore, -52);
        EXPECT_EQ(Moves(), "Moves: 0");
        EXPECT_EQ(Score(), ScoreText(c.cumulative ? -104 : -52));
    }
};

TEST_F(StatisticsReset, ResetThenUndoThenNewKeepTheCountersTheUndoLevelsAndTheChargeInAgreement)
{
    ASSERT_TRUE(Start());
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "cumulative " << c.cumulative << ", stored total " << c.storedTotal);
        Deal(c);
        const int stock = Stack(kStock)->GetNumCards(3);
        for (int i = 0; i < 5; ++i)
            ClickStock();
        ASSERT_EQ(Moves(), "Moves: 5");
        ASSERT_EQ(Stack(kStock)->GetNumCards(3), stock - 15);

        Reset();
        // The moves start again from 0; the game keeps its own score, which
        // is all the running total holds now.
        EXPECT_EQ(Moves(), "Moves: 0");
        EXPECT_EQ(Score(), ScoreText(-52));

        // Undo takes back a draw made before the reset: the cards go back,
        // the counters stay as the reset left them.
        Choose("EditMenu", "EditUndo");
        EXPECT_EQ(Stack(kStock)->GetNumCards(3), stock - 12);
        EXPECT_EQ(Moves(), "Moves: 0");
        EXPECT_EQ(Score(), ScoreText(-52));
        // A draw after it counts from 0, and its undo goes back to 0.
        ClickStock();
        EXPECT_EQ(Moves(), "Moves: 1");
        Choose("EditMenu", "EditUndo");
        EXPECT_EQ(Moves(), "Moves: 0");
        EXPECT_EQ(Score(), ScoreText(-52));
        // Back to the deal, with the score it was dealt with.
        mAnswers.push_back(Platform::MessageAnswer::Action); // "Restart"
        Choose("GameMenu", "GameRestart");
        EXPECT_EQ(Stack(kStock)->GetNumCards(3), stock);
        EXPECT_EQ(Moves(), "Moves: 0");
        EXPECT_EQ(Score(), ScoreText(-52));

        NewAndCheckTheDealWasCharged(c);
    }
}

TEST_F(StatisticsReset, AResetOnAFreshDealStillChargesTheDealWhenItIsGivenUp)
{
    ASSERT_TRUE(Start());
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "cumulative " << c.cumulative << ", stored total " << c.storedTotal);
        Deal(c);
        Reset();
        EXPECT_EQ(Moves(), "Moves: 0");
        EXPECT_EQ(Score(), ScoreText(-52));
        for (int i = 0; i < 3; ++i)
            ClickStock();
        EXPECT_EQ(Moves(), "Moves: 3");
        EXPECT_EQ(Score(), ScoreText(-52));
        NewAndCheckTheDealWasCharged(c);
        // The statistics survive a restart of the program as shown.
        ASSERT_TRUE(Restart());
        ChooseGame(QStringLiteral("Klondike Deal 3"));
        Finder()->SetTab(1);
        EXPECT_EQ(Statistic("Games Played"), "1");
        EXPECT_EQ(Statistic("Lowest Score"), "-52");
    }
}

// Click lock on: whatever the pointer last showed help for in Free Cell, it
// is gone once the pointer leaves the table, and the next game (another
// game, chosen in the finder) shows no help text of Free Cell's.
TEST_F(PlayFromFinder, WithClickLockOnLeavingTheTableClearsTheHelpTextAndNoneReachesTheNextGame)
{
    ASSERT_TRUE(Start());
    Globals::gPrefs->SetUseClickLock(true);
    const QString reserveHelp = QStringLiteral("Reserve: Can hold 1 card.");
    enum class Gesture { PointAtAReserve, ClickAnEmptyReserve, CarryACardOverAReserve };
    for (const Gesture gesture :
         {Gesture::PointAtAReserve, Gesture::ClickAnEmptyReserve, Gesture::CarryACardOverAReserve}) {
        SCOPED_TRACE(int(gesture));
        ChooseGame(QStringLiteral("Free Cell"));
        Finder()->PlayButton_Action();
        Settle();
        ASSERT_NE(Game(), nullptr);
        ASSERT_EQ(Game()->mName, "Free Cell");
        const RectClass reserve = Stack(12)->GetRectangle();
        const QPoint overReserve(reserve.mPosX + reserve.mWidth / 2, reserve.mPosY + reserve.mHeight / 2);
        switch (gesture) {
        case Gesture::PointAtAReserve:
            SendMouse(QEvent::MouseMove, overReserve, Qt::NoButton, Qt::NoButton);
            ASSERT_EQ(Play()->mStackText, reserveHelp);
            break;
        case Gesture::ClickAnEmptyReserve:
            mTicks.mNow += 120;
            SendMouse(QEvent::MouseButtonPress, overReserve, Qt::LeftButton, Qt::LeftButton);
            SendMouse(QEvent::MouseButtonRelease, overReserve, Qt::LeftButton, Qt::NoButton);
            ASSERT_FALSE(Table()->CheckForClickLockCycle());
            ASSERT_EQ(Play()->mStackText, reserveHelp);
            break;
        case Gesture::CarryACardOverAReserve: {
            const CardRef card = Stack(4)->mTopCard;
            const QPoint grab(card->mPosX + card->mWidth / 2, card->mPosY + card->mHeight / 2);
            mTicks.mNow += 120;
            SendMouse(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
            SendMouse(QEvent::MouseButtonRelease, grab, Qt::LeftButton, Qt::NoButton);
            SendMouse(QEvent::MouseMove, overReserve, Qt::NoButton, Qt::NoButton);
            ASSERT_TRUE(Table()->CheckForClickLockCycle());
            break;
        }
        }
        Settle();
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(Table(), &leave);
        Settle();
        EXPECT_EQ(Play()->mStackText, QString());
        EXPECT_FALSE(Play()->StatusText()->text().contains(reserveHelp));
        EXPECT_FALSE(Table()->CheckForClickLockCycle());
        EXPECT_EQ(Stack(12)->GetNumCards(3), 0);

        // On to Klondike from the finder (the game begun is settled as the
        // preferences say).
        ChooseGame(QStringLiteral("Klondike Deal 1"));
        Finder()->PlayButton_Action();
        Settle();
        ASSERT_NE(Game(), nullptr);
        ASSERT_EQ(Game()->mName, "Klondike Deal 1");
        EXPECT_EQ(Play()->mStackText, QString());
        EXPECT_FALSE(Play()->StatusText()->text().contains(QStringLiteral("Reserve")));
        EXPECT_TRUE(Play()->StatusText()->text().endsWith(QString(8, QLatin1Char(' '))));
    }
}

// The whole road, as a player takes it: a first start on an empty
// configuration, Free Cell chosen in the finder, a deal played to a win by
// hand, and the win found in the statistics after the program is started
// again.
TEST_F(PlayFromFinder, FromAnEmptyConfigurationToAWinThatSurvivesARestart)
{
    ASSERT_FALSE(QFile::exists(PrefsDatabaseClass::FilePath()));
    ASSERT_TRUE(Start());
    GameFinderWindow* finder = Finder();
    EXPECT_EQ(finder->mSelectedGame, "Klondike Deal 1");
    EXPECT_EQ(Store()->GetPref(QLatin1String(PrefKeys::kRanOnce)).Value().toString(), "Yes");
    // A deal the exchange has brought as winnable.
    Store()->AddWinnableGames(QStringLiteral("Free Cell"), {kWinnableDeal});

    ChooseGame(QStringLiteral("Free Cell"));
    EXPECT_EQ(finder->GameNameStaticText->text(), "Free Cell");
    finder->SetTab(2);
    QTest::mouseClick(finder->PlayWinnableButton, Qt::LeftButton);
    Settle();
    ASSERT_NE(Play(), nullptr);
    ASSERT_TRUE(Play()->isVisible());
    ASSERT_EQ(Play()->windowTitle(), "Free Cell - Deal #6");
    PlayDeal6ToAWin();
    ASSERT_TRUE(Game()->mWon);
    EXPECT_EQ(Finder()->SelectedTab(), 1);

    ASSERT_TRUE(Restart());
    // The finder opens on the game last played, on the tab it was left on.
    EXPECT_EQ(Finder()->mSelectedGame, "Free Cell");
    EXPECT_EQ(Finder()->SelectedTab(), 1);
    EXPECT_TRUE(Finder()->StatisticsListBox->isVisible());
    EXPECT_EQ(Statistic("Games Played"), "1");
    EXPECT_EQ(Statistic("Games Won"), "1");
    EXPECT_EQ(Statistic("Games Lost"), "0");
    EXPECT_EQ(Statistic("Percent Won"), "100.00%");
    EXPECT_EQ(Statistic("Winnable Deals Won"), "1");
    EXPECT_EQ(Statistic("Current Streak"), "1 win");
    EXPECT_EQ(Statistic("Longest Win Streak"), "1");
    EXPECT_EQ(Statistic("Most Winning Moves"), "86");
    Finder()->SetTab(2);
    EXPECT_TRUE(Finder()->WinnableDealsEditField->toPlainText().contains("You have played it."));
}

TEST_F(PlayFromFinder, TheDealNumberSheetHoldsThePlayWindowAndTakesAPastedNumber)
{
    ASSERT_TRUE(Start());
    ChooseGame(QStringLiteral("Klondike Deal 1"));
    Finder()->PlayButton_Action();
    Settle();
    ASSERT_NE(Game(), nullptr);
    const int dealt = Game()->mGameNumber;
    const GameClass* game = Game();

    bool ran = false;
    QTimer::singleShot(0, [&] {
        PlayGameNumberWindow* sheet = PlayGameNumberWindow::Current();
        ASSERT_NE(sheet, nullptr);
        ran = true;
        // Play in the finder is refused with a beep: no question stacks on
        // the window, no deal starts.
        const int beeps = Platform::BeepCount();
        const std::size_t messages = mMessages.size();
        Finder()->PlayButton_Action();
        EXPECT_EQ(Platform::BeepCount(), beeps + 1);
        EXPECT_EQ(mMessages.size(), messages);
        EXPECT_EQ(Game(), game);
        // A number pasted with blanks and a line break around it.
        QGuiApplication::clipboard()->setText(QStringLiteral(" 42\n"));
        sheet->GameNumberEditField->clear();
        sheet->GameNumberEditField->paste();
        EXPECT_EQ(sheet->GameNumberEditField->text(), QStringLiteral("42"));
        sheet->PlayPushButton_Action();
        // A refused number leaves the sheet open: close it, so the test ends.
        if (PlayGameNumberWindow::Current() && PlayGameNumberWindow::Current()->isVisible())
            PlayGameNumberWindow::Current()->reject();
    });
    // Game › "Play Deal Number…" in the play window.
    QApplication::setActiveWindow(Play());
    EXPECT_TRUE(MainMenuBar::Instance()->Choose(
        MainMenuBar::Instance()->FindItem(QStringLiteral("GameMenu"), QStringLiteral("GamePlayGameNumber"))));
    Settle();
    EXPECT_TRUE(ran);
    // One deal followed, the one asked for; the finder's Play left no second.
    ASSERT_NE(Game(), nullptr);
    EXPECT_EQ(Game()->mGameNumber, 42);
    EXPECT_NE(dealt, 42);
    EXPECT_EQ(DealNumberInTitle(), 42);
    EXPECT_FALSE(Play()->SheetIsUp());
}

} // namespace
