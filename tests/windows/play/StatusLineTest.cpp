// The status line: its parts as the preferences choose them, the eight
// blanks after each, writes only when the line changes, the stack help with
// its redeal token and after a change of game under a pointer at rest, the
// stock part of games with and without a stock, and the title in the window
// and the Window menu.

#include "PlayWindowFixture.h"
#include "support/PaintLog.h"

#include "cards/CardbackClass.h"
#include "platform/WindowMenuItem.h"
#include "windows/play/PlayGameNumberWindow.h"

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using StatusLine = PlayTest::Fixture;

const QString B8 = QStringLiteral("        ");

PlayWindow* EmptyWindow()
{
    Globals::ShowPlayWindow();
    return PlayWindow::Instance();
}

// The same on the screen, with what its showing drew behind it.
PlayWindow* ShownEmptyWindow()
{
    PlayWindow* window = EmptyWindow();
    if (!window)
        return nullptr;
    window->Show();
    PlayTest::Fixture::Settle();
    return window;
}

TEST_F(StatusLine, ThePartsTheGivenPreferencesShow)
{
    PlayWindow* window = EmptyWindow();
    ASSERT_NE(window, nullptr);
    window->SetMovesText(QStringLiteral("12"));
    window->SetScoreText(QStringLiteral("-40"));
    window->SetTimerText(QStringLiteral("1:05"));
    window->SetStockText(QStringLiteral("24"));
    window->SetStackText(QStringLiteral("H"));

    const struct
    {
        bool moves, score, timer;
        QString line;
    } cases[] = {
        {true, true, true, "Moves: 12" + B8 + "Score: -40" + B8 + "Time: 1:05" + B8 + "Stock: 24" + B8 + "H"},
        {true, true, false, "Moves: 12" + B8 + "Score: -40" + B8 + "Stock: 24" + B8 + "H"},
        {false, true, true, "Score: -40" + B8 + "Time: 1:05" + B8 + "Stock: 24" + B8 + "H"},
        {true, false, false, "Moves: 12" + B8 + "Stock: 24" + B8 + "H"},
        {false, false, false, "Stock: 24" + B8 + "H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        Prefs().SetShowMoves(c.moves);
        Prefs().SetShowScore(c.score);
        Prefs().SetShowTimer(c.timer);
        window->ResetStatusText(); // as the preferences window asks
        EXPECT_EQ(window->StatusText()->text(), c.line);
        EXPECT_EQ(window->mStatusString, c.line);
    }
}

// The line is drawn at once whenever it changes, and only then.
TEST_F(StatusLine, AShownPartNeverSetGivesItsBlanksAndAnEmptyLineIsNotWritten)
{
    PlayWindow* window = ShownEmptyWindow();
    ASSERT_NE(window, nullptr);
    const PaintLog drawn(window->StatusText());
    Prefs().SetShowMoves(false);
    Prefs().SetShowScore(false);
    Prefs().SetShowTimer(false);
    window->ResetStatusText();
    EXPECT_EQ(window->StatusText()->text(), QString());
    EXPECT_EQ(drawn.Count(), 0);

    Prefs().SetShowTimer(true);
    window->ResetStatusText();
    EXPECT_EQ(window->StatusText()->text(), B8);
    EXPECT_EQ(drawn.Count(), 1);
}

TEST_F(StatusLine, AnUnchangedPartDoesNotWriteTheLine)
{
    PlayWindow* window = ShownEmptyWindow();
    ASSERT_NE(window, nullptr);
    window->SetMovesText(QStringLiteral("3"));
    const PaintLog drawn(window->StatusText());
    window->SetMovesText(QStringLiteral("3"));
    window->SetStackText(QString());
    window->ResetStatusText();
    EXPECT_EQ(drawn.Count(), 0);
    window->SetMovesText(QStringLiteral("4"));
    EXPECT_EQ(drawn.Count(), 1);
    EXPECT_TRUE(window->StatusText()->text().startsWith(QStringLiteral("Moves: 4")));
}

TEST_F(StatusLine, TheTimerPartComesBackAsLastSet)
{
    PlayWindow* window = EmptyWindow();
    ASSERT_NE(window, nullptr);
    window->SetTimerText(QStringLiteral("0:07"));
    Prefs().SetShowTimer(false);
    window->ResetStatusText();
    EXPECT_FALSE(window->StatusText()->text().contains(QStringLiteral("Time:")));
    Prefs().SetShowTimer(true);
    window->ResetStatusText();
    EXPECT_TRUE(window->StatusText()->text().contains(QStringLiteral("Time: 0:07") + B8));
}

TEST_F(StatusLine, TheRedealTokenShowsTheRedealsLeft)
{
    ASSERT_NE(Open(QStringLiteral("Klondike Deal 3"), 9), nullptr);
    PlayWindow* window = Window();
    window->SetStackText(QStringLiteral("Redeals left: <REDEAL_TEXT>."));
    EXPECT_TRUE(window->StatusText()->text().endsWith(QStringLiteral("Redeals left: 0.")));
    EXPECT_EQ(window->mStackText, QStringLiteral("Redeals left: 0."));
}

TEST_F(StatusLine, AGameWithoutAStockShowsNoStockPart)
{
    ASSERT_NE(Open(QStringLiteral("Klondike Deal 1"), 21), nullptr);
    EXPECT_TRUE(Window()->StatusText()->text().contains(QStringLiteral("Stock: 24") + B8));
    // The next game, Free Cell, has no stock: the old count goes.
    Table()->NewGame(QStringLiteral("Free Cell"), 21);
    Settle();
    EXPECT_FALSE(Window()->StatusText()->text().contains(QStringLiteral("Stock")));
    EXPECT_TRUE(Window()->mStockText.isEmpty());
    // And Spider brings its own.
    Table()->NewGame(QStringLiteral("Spider"), 21);
    Settle();
    EXPECT_TRUE(Window()->StatusText()->text().contains(QStringLiteral("Stock: 50") + B8));
}

TEST_F(StatusLine, TheHelpTextOfTheStackUnderThePointer)
{
    ASSERT_NE(Open(QStringLiteral("Free Cell"), 3), nullptr);
    const StackRef reserve = Stack(12);
    const RectClass area = reserve->GetRectangle();
    Move(QPoint(area.mPosX + area.mWidth / 2, area.mPosY + area.mHeight / 2));
    EXPECT_FALSE(reserve->mHelpText.isEmpty());
    EXPECT_TRUE(Window()->StatusText()->text().endsWith(reserve->mHelpText));
    // Leaving the table empties it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Table(), &leave);
    EXPECT_TRUE(Window()->StatusText()->text().endsWith(B8));
}

// The pointer rests on the table while the game on it changes (another
// game from the finder, New, Play Deal Number): the help is of the pile of
// the new game under the pointer, or none where no pile lies, never the
// old game's, with click lock on and off.
TEST_F(StatusLine, AfterTheGameChangesTheHelpIsOfTheNewGamesPileUnderThePointer)
{
    enum class Change { OtherGame, New, DealNumber };
    enum class Point { Waste, Column, BelowTheColumnsOfANewDeal };
    const struct
    {
        const char* before;
        Point point;
        Change change;
        const char* after;
    } cases[] = {
        // Free Cell has no waste; Klondike's columns build otherwise.
        {"Klondike Deal 1", Point::Waste, Change::OtherGame, "Free Cell"},
        {"Spider", Point::Column, Change::OtherGame, "Klondike Deal 3"},
        // A row dealt from Spider's stock makes the columns longer than a
        // new deal's: the pointer on the last card rests on no pile then.
        {"Spider", Point::BelowTheColumnsOfANewDeal, Change::New, "Spider"},
        {"Spider", Point::BelowTheColumnsOfANewDeal, Change::DealNumber, "Spider"},
    };
    Prefs().SetConfirmNewGame(false);
    Prefs().SetSaveGames(SaveGames::Never);
    for (const bool clickLock : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.before << " to " << c.after << ", change " << int(c.change)
                                            << ", click lock " << clickLock);
            Prefs().SetUseClickLock(clickLock);
            ASSERT_NE(Open(QLatin1String(c.before), 7), nullptr);
            QPoint at;
            switch (c.point) {
            case Point::Waste: {
                const RectClass waste = Stack(12)->GetRectangle(); // Klondike's waste
                at = QPoint(waste.mPosX + waste.mWidth / 2, waste.mPosY + waste.mHeight / 2);
                break;
            }
            case Point::Column:
                at = TopCardPoint(0);
                break;
            case Point::BelowTheColumnsOfANewDeal: {
                Click(TopCardPoint(10)); // the stock deals a row
                mTicks.mNow += 120;      // and the next click is a click of its own
                ASSERT_EQ(CardCount(0), 7);
                const CardRef last = Stack(0)->mTopCard;
                at = QPoint(last->mPosX + last->mWidth / 2, last->mPosY + last->mHeight - 3);
                break;
            }
            }
            // The pointer comes to rest there.
            QCursor::setPos(Table()->mapToGlobal(at));
            Settle();
            const QString before = Window()->mStackText;
            ASSERT_FALSE(before.isEmpty());

            switch (c.change) {
            case Change::OtherGame:
                Table()->NewGame(QLatin1String(c.after), 0);
                break;
            case Change::New:
                ASSERT_TRUE(Choose("GameMenu", "GameNew"));
                break;
            case Change::DealNumber:
                QTimer::singleShot(0, [] {
                    PlayGameNumberWindow* sheet = PlayGameNumberWindow::Current();
                    ASSERT_NE(sheet, nullptr);
                    QTest::keyClicks(sheet->GameNumberEditField, QStringLiteral("12"));
                    sheet->PlayPushButton->click();
                });
                ASSERT_TRUE(Choose("GameMenu", "GamePlayGameNumber"));
                break;
            }
            Settle();
            ASSERT_EQ(Game()->mName, QLatin1String(c.after));
            ASSERT_EQ(QCursor::pos(), Table()->mapToGlobal(at));
            // What lies under the pointer now: the last pile that holds it.
            QString expected;
            for (const StackRef& stack : Table()->mStacks)
                if (stack && stack->IsPointInside(at.x(), at.y()))
                    expected = stack->mHelpText;
            EXPECT_NE(expected, before);
            EXPECT_EQ(Window()->mStackText, expected);
            EXPECT_FALSE(Window()->StatusText()->text().contains(before));
            Window()->close();
            Settle();
        }
    }
}

TEST_F(StatusLine, TheTitleShowsInTheWindowAndItsMenuEntry)
{
    PlayWindow* window = EmptyWindow();
    ASSERT_NE(window, nullptr);
    window->SetTitle(QStringLiteral("Spider - Deal #123"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Spider - Deal #123"));
    EXPECT_EQ(window->mWindowMenuItem->Text(), QStringLiteral("Spider - Deal #123"));
}

TEST_F(StatusLine, ScoreModeAndTablePreferencesApplyAtOnce)
{
    // A running total of 100 from earlier games; this deal costs 52.
    StatClass stats = Database().GetStats(QStringLiteral("Klondike Deal 1")).Value();
    stats.mScore = 100;
    Database().SetStats(QStringLiteral("Klondike Deal 1"), stats);
    ASSERT_NE(Open(QStringLiteral("Klondike Deal 1"), 4), nullptr);
    PlayWindow* window = Window();

    // The table colour: the next paint shows it.
    const QColor red(0x59, 0x12, 0x12);
    Prefs().SetBackgroundColor(red);
    window->ApplyTableColor(red);
    EXPECT_EQ(Table()->Buffer().pixelColor(2, Table()->height() - 3), red);

    // The card back: the stock's top card is face down.
    Prefs().SetCardBack(2);
    window->ApplyCardBack(2);
    EXPECT_EQ(Table()->mCardback->mCardback, 2);

    // Cumulative score on and off.
    EXPECT_TRUE(window->StatusText()->text().contains(QStringLiteral("Score: 48") + B8))
        << window->StatusText()->text().toStdString();
    Prefs().SetShowScoreCumulative(false);
    window->ApplyScoreDisplay();
    EXPECT_TRUE(window->StatusText()->text().contains(QStringLiteral("Score: -52") + B8))
        << window->StatusText()->text().toStdString();
}

} // namespace
