// The preferences window: each control writes its preference row at once and
// shows its effect on an open play window at once; opening writes nothing;
// the values come back after a restart.

#include "PrefsWindowFixture.h"

#include "cards/PlaceholderClass.h"
#include "windows/aux/CanvasControl.h"
#include "windows/aux/ProgrammableCheckboxClass.h"
#include "windows/aux/ProgrammableRadioButtonClass.h"

#include "platform/FocusMarks.h"
#include "platform/WindowPlacement.h"
#include "support/QRectPrinter.h"

#include <QComboBox>
#include <QGroupBox>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using PrefsWindowTest = PrefsTest::Fixture;

// The ten preference rows the window governs. The two opening tests read every one of them in this
// order: first to prove that opening writes none, then to prove that opening leaves every prepared
// row as it was.
const char* const kTenKeys[] = {
    PrefKeys::kBackgroundColor, PrefKeys::kCardBack,     PrefKeys::kSaveGames, PrefKeys::kShowGameLoadedMessage,
    PrefKeys::kConfirmNewGame,  PrefKeys::kUseClickLock, PrefKeys::kShowScore, PrefKeys::kShowScoreCumulative,
    PrefKeys::kShowTimer,       PrefKeys::kShowMoves};

// Every placeholder of the table is tinted for that table colour.
void ExpectPlaceholdersTintedFor(TableClass* table, QRgb color)
{
    // For each placeholder kind, a fresh PlaceholderClass of the table's card size is tinted with
    // SetContrast for the colour, and its picture is compared with the table's own. A placeholder
    // still tinted for an earlier colour differs and fails with its kind number.
    for (int kind = 0; kind < TableClass::kPlaceholderCount; ++kind) {
        PlaceholderClass expected(kind, table->mCardSize);
        expected.SetContrast(QColor(color));
        // ASSERT rather than EXPECT, because the next line dereferences the placeholder; a null
        // one ends the helper at that kind.
        ASSERT_NE(table->Placeholder(kind), nullptr);
        EXPECT_EQ(table->Placeholder(kind)->mPicture, expected.mPicture) << "kind " << kind;
    }
}

// The table is shown in that colour: stored colour, buffer and placeholders.
void ExpectTableColor(TableClass* table, QRgb color)
{
    // The alpha byte is masked off so the colour compares with plain RGB constants such as
    // PrefsWindow::kBasicGreen. Checking the stored colour, the painted buffer and the
    // placeholders together fails a change that reaches only one of them.
    EXPECT_EQ(table->BackgroundColor().rgb() & 0xFFFFFF, color);
    EXPECT_EQ(PrefsTest::Fixture::TableBackgroundPixel(), color);
    ExpectPlaceholdersTintedFor(table, color);
}

TEST_F(PrefsWindowTest, OpensOnTheDefaultsAndWritesNothing)
{
    PrefsWindow* prefs = OpenPrefs();
    EXPECT_EQ(prefs->windowTitle(), QStringLiteral("Quintell Preferences"));
    // The central widget's designed size. The short-screen test expects the same 354 by 506 where
    // the window fits.
    EXPECT_EQ(prefs->centralWidget()->size(), QSize(354, 506));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(prefs->minimumSize(), prefs->maximumSize());

    EXPECT_TRUE(prefs->GreenRadioButton->isChecked());
    EXPECT_FALSE(prefs->CustomRadioButton->isChecked());
    // The well starts on the table's colour.
    EXPECT_EQ(prefs->BackgroundColorWell->GetColor(), QColor(PrefsWindow::kBasicGreen));
    EXPECT_EQ(prefs->SaveGamesPopupMenu->currentText(), QStringLiteral("Ask me"));
    EXPECT_TRUE(prefs->ShowScoreCheckBox->isChecked());
    EXPECT_EQ(prefs->ShowScorePopupMenu->currentText(), QStringLiteral("Running Total"));
    EXPECT_TRUE(prefs->ShowScorePopupMenu->isEnabled());
    EXPECT_TRUE(prefs->ShowTimerCheckBox->isChecked());
    EXPECT_TRUE(prefs->ShowMovesCheckBox->isChecked());
    EXPECT_TRUE(prefs->ShowGameLoadedMessageCheckBox->isChecked());
    EXPECT_TRUE(prefs->ConfirmNewGameCheckBox->isChecked());
    EXPECT_FALSE(prefs->UseClickLockCheckBox->isChecked());

    // IsStored only asks whether the row holds a valid value, so a row written even with its
    // default value fails here.
    for (const char* key : kTenKeys)
        EXPECT_FALSE(IsStored(key)) << key;
}

TEST_F(PrefsWindowTest, OpensOnStoredValuesAndWritesNothing)
{
    // A save setting out of range acts as "Ask me" when a game is settled,
    // so the window shows "Ask me" and leaves the row alone.
    Prepare({{PrefKeys::kBackgroundColor, QColor(0x336699)},
             {PrefKeys::kCardBack, 2},
             {PrefKeys::kSaveGames, 7},
             {PrefKeys::kShowScore, false},
             {PrefKeys::kShowScoreCumulative, false},
             {PrefKeys::kShowTimer, false},
             {PrefKeys::kShowMoves, false},
             {PrefKeys::kShowGameLoadedMessage, false},
             {PrefKeys::kConfirmNewGame, false},
             {PrefKeys::kUseClickLock, true}});
    // The rows as text before the window opens, compared with the same rows after opening.
    QStringList before;
    for (const char* key : kTenKeys)
        before << Stored(key);

    PrefsWindow* prefs = OpenPrefs();
    EXPECT_TRUE(prefs->CustomRadioButton->isChecked());
    EXPECT_FALSE(prefs->GreenRadioButton->isChecked());
    EXPECT_EQ(prefs->BackgroundColorWell->GetColor(), QColor(0x336699));
    // Index 2 is the row the comment above calls "Ask me", shown for the out-of-range 7.
    EXPECT_EQ(prefs->SaveGamesPopupMenu->currentIndex(), 2);
    EXPECT_FALSE(prefs->ShowScoreCheckBox->isChecked());
    // With the score unchecked the popup is disabled, and a stored false for the cumulative row
    // shows "Individual Game".
    EXPECT_EQ(prefs->ShowScorePopupMenu->currentText(), QStringLiteral("Individual Game"));
    EXPECT_FALSE(prefs->ShowScorePopupMenu->isEnabled());
    EXPECT_FALSE(prefs->ShowTimerCheckBox->isChecked());
    EXPECT_FALSE(prefs->ShowMovesCheckBox->isChecked());
    EXPECT_FALSE(prefs->ShowGameLoadedMessageCheckBox->isChecked());
    EXPECT_FALSE(prefs->ConfirmNewGameCheckBox->isChecked());
    EXPECT_TRUE(prefs->UseClickLockCheckBox->isChecked());

    QStringList after;
    for (const char* key : kTenKeys)
        after << Stored(key);
    EXPECT_EQ(after, before);
    // The 7 stays stored as 7: the window shows it as "Ask me" without writing "Ask me"'s own
    // code.
    EXPECT_EQ(Stored(PrefKeys::kSaveGames), QStringLiteral("7"));
}

TEST_F(PrefsWindowTest, PresetColoursRepaintTheTableAndRetintPlaceholders)
{
    // The play window opens first so that each colour has a table to reach; without one the test
    // could only check the stored row.
    OpenPlay();
    PrefsWindow* prefs = OpenPrefs();
    // With nothing stored the table starts on Basic Green.
    ExpectTableColor(Table(), PrefsWindow::kBasicGreen);

    const struct
    {
        ProgrammableRadioButtonClass* button;
        QRgb color;
        const char* stored;
    } cases[] = {
        {prefs->RedRadioButton, PrefsWindow::kBasicRed, "#591212"},
        {prefs->BlueRadioButton, PrefsWindow::kBasicBlue, "#13214d"},
        {prefs->GreenRadioButton, PrefsWindow::kBasicGreen, "#26400d"},
    };
    // The cases end on Green, so each step moves from a different colour: Green to Red, Red to
    // Blue, Blue to Green.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Tick presses at x 8, halfway down the button, where its box is drawn.
        Tick(c.button);
        EXPECT_TRUE(c.button->isChecked());
        // Stored gives the colour's text form; it is lowercased so the hex digits compare whatever
        // case the store writes.
        EXPECT_EQ(Stored(PrefKeys::kBackgroundColor).toLower(), QLatin1String(c.stored));
        ExpectTableColor(Table(), c.color);
    }
}

TEST_F(PrefsWindowTest, CustomBeforeAnyPickKeepsTheTableColour)
{
    Prepare({{PrefKeys::kBackgroundColor, QColor(PrefsWindow::kBasicRed)}});
    OpenPlay();
    PrefsWindow* prefs = OpenPrefs();
    ASSERT_TRUE(prefs->RedRadioButton->isChecked());

    // Before any pick the well holds the table's colour, so choosing "Custom:" stores red's value
    // again and the table keeps red.
    Tick(prefs->CustomRadioButton);
    EXPECT_TRUE(prefs->CustomRadioButton->isChecked());
    EXPECT_EQ(Stored(PrefKeys::kBackgroundColor).toLower(), QStringLiteral("#591212"));
    ExpectTableColor(Table(), PrefsWindow::kBasicRed);

    // The well follows the presets until the player picks a colour of his own.
    Tick(prefs->BlueRadioButton);
    // The well followed the blue preset, so "Custom:" now keeps blue rather than the red it held
    // before.
    Tick(prefs->CustomRadioButton);
    ExpectTableColor(Table(), PrefsWindow::kBasicBlue);
}

TEST_F(PrefsWindowTest, PickedColourSelectsCustomAndReachesTheTableAtOnce)
{
    OpenPlay();
    PrefsWindow* prefs = OpenPrefs();

    // Picked while a preset is selected.
    mPicks.push_back(QColor(0x804020));
    prefs->BackgroundColorWell->click();
    Settle();
    ASSERT_EQ(mPickerStarts.size(), 1u);
    // The picker opens on the table's current colour, the default green.
    EXPECT_EQ(mPickerStarts[0], QColor(PrefsWindow::kBasicGreen));
    // A picked colour selects "Custom:" even though a preset was selected when the well was
    // clicked.
    EXPECT_TRUE(prefs->CustomRadioButton->isChecked());
    EXPECT_FALSE(prefs->GreenRadioButton->isChecked());
    EXPECT_EQ(Stored(PrefKeys::kBackgroundColor).toLower(), QStringLiteral("#804020"));
    ExpectTableColor(Table(), 0x804020);

    // Picked again while "Custom:" is already selected.
    mPicks.push_back(QColor(0x102030));
    prefs->BackgroundColorWell->click();
    Settle();
    EXPECT_EQ(Stored(PrefKeys::kBackgroundColor).toLower(), QStringLiteral("#102030"));
    ExpectTableColor(Table(), 0x102030);

    // A preset, then "Custom:" again: back to the picked colour.
    Tick(prefs->GreenRadioButton);
    // The preset repaints the table, yet the well keeps the picked 0x102030; that is the colour
    // "Custom:" restores next.
    ExpectTableColor(Table(), PrefsWindow::kBasicGreen);
    EXPECT_EQ(prefs->BackgroundColorWell->GetColor(), QColor(0x102030));
    Tick(prefs->CustomRadioButton);
    EXPECT_EQ(Stored(PrefKeys::kBackgroundColor).toLower(), QStringLiteral("#102030"));
    ExpectTableColor(Table(), 0x102030);

    // A cancelled picker changes nothing.
    prefs->BackgroundColorWell->click();
    Settle();
    EXPECT_EQ(Stored(PrefKeys::kBackgroundColor).toLower(), QStringLiteral("#102030"));
}

TEST_F(PrefsWindowTest, CardBackPickerChoosesByXAndRedrawsTheTable)
{
    OpenPlay();
    PrefsWindow* prefs = OpenPrefs();
    CanvasControl* picker = prefs->CardbackSelectCanvas;
    ASSERT_TRUE(TableShowsBack(0));

    // Each boundary is the left edge of the next back's frame; y is not
    // looked at (88 lies below the pictures).
    const struct
    {
        // Only x and the expected back; y varies to show it is not looked at. The boundaries lie
        // 76 apart: x 78 gives back 0 and 79 gives back 1, 154 and 155 give 1 and 2, 230 and 231
        // give 2 and 3. Both edges, 0 and 297, still choose a back.
        int x, y, back;
    } presses[] = {{78, 40, 0},  {79, 40, 1},  {154, 40, 1}, {155, 40, 2}, {230, 40, 2},
                   {231, 40, 3}, {297, 88, 3}, {0, 88, 0},   {160, 1, 2}};
    for (const auto& p : presses) {
        SCOPED_TRACE(QStringLiteral("x %1 y %2").arg(p.x).arg(p.y).toStdString());
        Press(picker, QPoint(p.x, p.y));
        EXPECT_EQ(Stored(PrefKeys::kCardBack), QString::number(p.back));
        // The table's own back number changes as well as the stored row, and TableShowsBack checks
        // that the buffer was redrawn with it.
        EXPECT_EQ(Table()->mCardback->mCardback, p.back);
        EXPECT_TRUE(TableShowsBack(p.back));
        // The tick badge stands on the chosen back alone (its colour just
        // under its rim, above the tick).
        const QImage shot = picker->grab().toImage();
        // The badge colour comes from the platform's chosen-mark colour for the window's palette,
        // so the check follows the palette in use.
        const QRgb badge = Platform::ChosenMarkColor(prefs->palette()).rgb();
        // The sample point is the mark's horizontal centre, 4 pixels below its top: inside the rim
        // and above the tick.
        const auto underTheRim = [](int back) {
            const QRect mark = PrefsWindow::CardbackChosenMark(back);
            return QPoint(mark.center().x(), mark.top() + 4);
        };
        EXPECT_TRUE(PrefsWindow::CardbackFrame(p.back).contains(PrefsWindow::CardbackChosenMark(p.back)));
        EXPECT_EQ(shot.pixel(underTheRim(p.back)), badge);
        // No other back may show the badge colour there, so a mark left on the previously chosen
        // back fails.
        for (int other = 0; other < 4; ++other) {
            if (other != p.back) {
                EXPECT_NE(shot.pixel(underTheRim(other)), badge) << other;
            }
        }
    }

    // Choosing the back already chosen writes and redraws again.
    Press(picker, QPoint(160, 40));
    // The back is unchanged at 2; the test checks that the row and the table still show it after
    // the repeated choice.
    EXPECT_EQ(Stored(PrefKeys::kCardBack), QStringLiteral("2"));
    EXPECT_TRUE(TableShowsBack(2));
}

TEST_F(PrefsWindowTest, CounterCheckBoxesShowAndHideTheirStatusParts)
{
    OpenPlay();
    PrefsWindow* prefs = OpenPrefs();
    // All three counter parts show at first, so each untick below has a part to remove.
    ASSERT_TRUE(StatusLine().contains(QStringLiteral("Moves: ")));
    ASSERT_TRUE(StatusLine().contains(QStringLiteral("Score: ")));
    ASSERT_TRUE(StatusLine().contains(QStringLiteral("Time: ")));

    const struct
    {
        ProgrammableCheckboxClass* box;
        const char* key;
        const char* part;
    } cases[] = {
        {prefs->ShowMovesCheckBox, PrefKeys::kShowMoves, "Moves: "},
        {prefs->ShowScoreCheckBox, PrefKeys::kShowScore, "Score: "},
        {prefs->ShowTimerCheckBox, PrefKeys::kShowTimer, "Time: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Tick(c.box);
        EXPECT_FALSE(c.box->isChecked());
        // A boolean row is stored as the text "False" or "True".
        EXPECT_EQ(Stored(c.key), QStringLiteral("False"));
        EXPECT_FALSE(StatusLine().contains(QLatin1String(c.part)));
    }
    // Unticking the score disables its popup but keeps its choice, "Running Total".
    EXPECT_FALSE(prefs->ShowScorePopupMenu->isEnabled());
    EXPECT_EQ(prefs->ShowScorePopupMenu->currentText(), QStringLiteral("Running Total"));
    EXPECT_TRUE(StatusLine().contains(QStringLiteral("Stock: 24"))); // no preference governs it

    // Ticking again in the same order brings each part back and enables the popup again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Tick(c.box);
        EXPECT_EQ(Stored(c.key), QStringLiteral("True"));
        EXPECT_TRUE(StatusLine().contains(QLatin1String(c.part)));
    }
    EXPECT_TRUE(prefs->ShowScorePopupMenu->isEnabled());
}

TEST_F(PrefsWindowTest, ScorePopupSwitchesBetweenRunningTotalAndThisGame)
{
    // Earlier games left a running total of 1000; this deal's charge is -52.
    StatClass stats;
    // Stats stored under the deal's name before the play window opens. The running total 948 is
    // these 1000 plus this deal's -52.
    stats.mScore = 1000;
    Globals::gPrefsDatabase->SetStats(QStringLiteral("Klondike Deal 1"), stats);
    OpenPlay();
    PrefsWindow* prefs = OpenPrefs();
    // The trailing spaces belong to the status line's own text and are matched with the number.
    ASSERT_TRUE(StatusLine().contains(QStringLiteral("Score: 948        ")));

    // Index 1 stores False for the cumulative row and shows this game's -52 alone; index 0 stores
    // True and shows 948 again.
    prefs->ShowScorePopupMenu->setCurrentIndex(1);
    Settle();
    EXPECT_EQ(Stored(PrefKeys::kShowScoreCumulative), QStringLiteral("False"));
    EXPECT_TRUE(StatusLine().contains(QStringLiteral("Score: -52        ")));

    prefs->ShowScorePopupMenu->setCurrentIndex(0);
    Settle();
    EXPECT_EQ(Stored(PrefKeys::kShowScoreCumulative), QStringLiteral("True"));
    EXPECT_TRUE(StatusLine().contains(QStringLiteral("Score: 948        ")));
}

TEST_F(PrefsWindowTest, GameSettingsAreStoredAtOnce)
{
    PrefsWindow* prefs = OpenPrefs();
    // Each row of the popup, chosen by what it says, and the code it stores.
    const struct
    {
        const char* text;
        SaveGames choice;
        const char* stored;
    } rows[] = {
        {"Never", SaveGames::Never, "1"},
        {"Always", SaveGames::Always, "0"},
        {"Ask me", SaveGames::Ask, "2"},
    };
    // The popup holds exactly these three rows. Each row is found by its text, so the test does
    // not depend on the order of the rows.
    ASSERT_EQ(prefs->SaveGamesPopupMenu->count(), 3);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const int index = prefs->SaveGamesPopupMenu->findText(QLatin1String(row.text));
        ASSERT_GE(index, 0);
        prefs->SaveGamesPopupMenu->setCurrentIndex(index);
        // No Settle is needed here: the row is already written when setCurrentIndex returns.
        EXPECT_EQ(Stored(PrefKeys::kSaveGames), QLatin1String(row.stored));
        EXPECT_EQ(Globals::gPrefs->GetSaveGames(), row.choice);
    }
    // And shown again as stored, when the window opens on each.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // The window is closed and the value set through gPrefs, so the popup shows what the store
        // holds when the window opens, not its own last choice.
        prefs->close();
        Settle();
        Globals::gPrefs->SetSaveGames(row.choice);
        prefs = OpenPrefs();
        EXPECT_EQ(prefs->SaveGamesPopupMenu->currentText(), QLatin1String(row.text));
    }
    // Each check box flips its default: the message and the confirmation turn off, click lock
    // turns on.
    Tick(prefs->ShowGameLoadedMessageCheckBox);
    EXPECT_EQ(Stored(PrefKeys::kShowGameLoadedMessage), QStringLiteral("False"));
    EXPECT_FALSE(Globals::gPrefs->GetShowGameLoadedMessage());
    Tick(prefs->ConfirmNewGameCheckBox);
    EXPECT_EQ(Stored(PrefKeys::kConfirmNewGame), QStringLiteral("False"));
    EXPECT_FALSE(Globals::gPrefs->GetConfirmNewGame());
    Tick(prefs->UseClickLockCheckBox);
    EXPECT_EQ(Stored(PrefKeys::kUseClickLock), QStringLiteral("True"));
    EXPECT_TRUE(Globals::gPrefs->GetUseClickLock());
}

TEST_F(PrefsWindowTest, ClickLockTurnedOffReturnsAHeldRun)
{
    OpenPlay();
    PrefsWindow* prefs = OpenPrefs();
    Tick(prefs->UseClickLockCheckBox);
    ASSERT_TRUE(Globals::gPrefs->GetUseClickLock());

    // The first click of a click-lock move lifts the top card of the last
    // column; it waits for the second click.
    StackRef column;
    // The loop keeps the last stack whose top card has mFace 1 and which holds 7 cards by
    // GetNumCards(3), the column the comment above calls the last.
    for (const StackRef& stack : Table()->mStacks)
        if (stack && stack->mTopCard && stack->mTopCard->mFace == 1 && stack->GetNumCards(3) == 7)
            column = stack;
    ASSERT_TRUE(column);
    const CardRef card = column->mTopCard;
    // A click at the card's centre in the table's coordinates, from its position and size.
    const QPoint at(card->mPosX + card->mWidth / 2, card->mPosY + card->mHeight / 2);
    QTest::mouseClick(Table(), Qt::LeftButton, {}, at);
    Settle();
    // CheckForClickLockCycle reports the card held after the first click.
    ASSERT_TRUE(Table()->CheckForClickLockCycle());

    // Turning click lock off ends the cycle and puts the held card back: it is again the column's
    // top and the column still holds 7 cards.
    Tick(prefs->UseClickLockCheckBox);
    EXPECT_EQ(Stored(PrefKeys::kUseClickLock), QStringLiteral("False"));
    EXPECT_FALSE(Table()->CheckForClickLockCycle());
    EXPECT_EQ(column->mTopCard, card);
    EXPECT_EQ(column->GetNumCards(3), 7);
}

TEST_F(PrefsWindowTest, WithoutPlayWindowValuesAreStoredAndUsedByTheNextOne)
{
    PrefsWindow* prefs = OpenPrefs();
    Tick(prefs->BlueRadioButton);
    // x 100 lies between the 79 and 154 boundaries, so back 1.
    Press(prefs->CardbackSelectCanvas, QPoint(100, 40));
    Tick(prefs->ShowTimerCheckBox);
    EXPECT_EQ(Stored(PrefKeys::kBackgroundColor).toLower(), QStringLiteral("#13214d"));
    EXPECT_EQ(Stored(PrefKeys::kCardBack), QStringLiteral("1"));
    EXPECT_EQ(Stored(PrefKeys::kShowTimer), QStringLiteral("False"));

    // The play window opens only after the changes and must take every value from the store.
    OpenPlay();
    ExpectTableColor(Table(), PrefsWindow::kBasicBlue);
    EXPECT_TRUE(TableShowsBack(1));
    EXPECT_FALSE(StatusLine().contains(QStringLiteral("Time: ")));
    EXPECT_TRUE(StatusLine().contains(QStringLiteral("Moves: ")));
}

TEST_F(PrefsWindowTest, ValuesSurviveARestart)
{
    OpenPlay();
    PrefsWindow* prefs = OpenPrefs();
    mPicks.push_back(QColor(0x445566));
    prefs->BackgroundColorWell->click();
    // x 240 is past the 231 boundary, so back 3.
    Press(prefs->CardbackSelectCanvas, QPoint(240, 40));
    // Index 1 is "Never", as the restart check below expects.
    prefs->SaveGamesPopupMenu->setCurrentIndex(1);
    Tick(prefs->ShowGameLoadedMessageCheckBox);
    Tick(prefs->ConfirmNewGameCheckBox);
    Tick(prefs->UseClickLockCheckBox);
    // The popup changes while it is enabled; unticking the score on the next line then disables
    // it.
    prefs->ShowScorePopupMenu->setCurrentIndex(1);
    Tick(prefs->ShowScoreCheckBox);
    Tick(prefs->ShowMovesCheckBox);

    // Restart closes every window, releases the store so it writes itself, and builds it again
    // from the same file.
    Restart();

    prefs = OpenPrefs();
    EXPECT_TRUE(prefs->CustomRadioButton->isChecked());
    EXPECT_EQ(prefs->BackgroundColorWell->GetColor(), QColor(0x445566));
    EXPECT_EQ(Globals::gPrefs->GetCardBack(), 3);
    EXPECT_EQ(prefs->SaveGamesPopupMenu->currentText(), QStringLiteral("Never"));
    EXPECT_FALSE(prefs->ShowGameLoadedMessageCheckBox->isChecked());
    EXPECT_FALSE(prefs->ConfirmNewGameCheckBox->isChecked());
    EXPECT_TRUE(prefs->UseClickLockCheckBox->isChecked());
    EXPECT_EQ(prefs->ShowScorePopupMenu->currentText(), QStringLiteral("Individual Game"));
    EXPECT_FALSE(prefs->ShowScorePopupMenu->isEnabled());
    EXPECT_FALSE(prefs->ShowScoreCheckBox->isChecked());
    EXPECT_FALSE(prefs->ShowMovesCheckBox->isChecked());
    // The timer was never ticked and keeps its default, on.
    EXPECT_TRUE(prefs->ShowTimerCheckBox->isChecked());

    // Restart closed the play window, so a new one shows the stored values.
    OpenPlay();
    ExpectTableColor(Table(), 0x445566);
    EXPECT_TRUE(TableShowsBack(3));
    EXPECT_FALSE(StatusLine().contains(QStringLiteral("Moves: ")));
    EXPECT_FALSE(StatusLine().contains(QStringLiteral("Score: ")));
    EXPECT_TRUE(StatusLine().contains(QStringLiteral("Time: ")));
}

TEST_F(PrefsWindowTest, OneWindowClosedByCloseWindowWithoutWindowMenuEntry)
{
    MenuItem* windowMenu = MainMenuBar::Instance()->Child(QStringLiteral("WindowMenu"));
    // The Window menu's entry count before opening. A second OpenPrefs returns the same window and
    // adds no entry.
    const int entries = windowMenu->Count();
    QPointer<PrefsWindow> prefs = OpenPrefs();
    EXPECT_EQ(OpenPrefs(), prefs.data());
    EXPECT_EQ(windowMenu->Count(), entries);

    prefs->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prefs));
    MainMenuBar* bar = MainMenuBar::Instance();
    // Close Window from the Game menu closes the active window, here the preferences. The QPointer
    // and gPrefsWindow both become null once it is deleted.
    EXPECT_TRUE(bar->Choose(bar->FindItem(QStringLiteral("GameMenu"), QStringLiteral("GameCloseWindow"))));
    Settle();
    EXPECT_FALSE(prefs);
    EXPECT_TRUE(Globals::gPrefsWindow.isNull());

    // Reopened: a new window on the stored values.
    Globals::gPrefs->SetShowMoves(false);
    PrefsWindow* again = OpenPrefs();
    EXPECT_FALSE(again->ShowMovesCheckBox->isChecked());
}

TEST_F(PrefsWindowTest, ControlsStandWhereDesigned)
{
    PrefsWindow* prefs = OpenPrefs();
    // Each control's rectangle in the central widget's coordinates, mapped from its own top left.
    auto inWindow = [prefs](QWidget* w) { return QRect(w->mapTo(prefs->centralWidget(), QPoint(0, 0)), w->size()); };
    EXPECT_EQ(inWindow(prefs->GameGroupBox), QRect(20, 14, 314, 138));
    EXPECT_EQ(inWindow(prefs->StatusBarGroupBox), QRect(20, 164, 314, 83));
    EXPECT_EQ(inWindow(prefs->BackgroundColorGroupBox), QRect(20, 259, 314, 90));
    EXPECT_EQ(inWindow(prefs->CardBackGroupBox), QRect(20, 361, 314, 125));
    EXPECT_EQ(inWindow(prefs->BackgroundColorWell), QRect(268, 308, 50, 30));
    EXPECT_EQ(inWindow(prefs->CardbackSelectCanvas), QRect(28, 385, 298, 93));
    EXPECT_EQ(inWindow(prefs->ConfirmNewGameCheckBox).topLeft(), QPoint(32, 95));
    EXPECT_EQ(inWindow(prefs->UseClickLockCheckBox).topLeft(), QPoint(32, 122));
    EXPECT_EQ(inWindow(prefs->CustomRadioButton), QRect(196, 312, 67, 20));
    EXPECT_EQ(prefs->GameGroupBox->title(), QStringLiteral("Game"));
    EXPECT_EQ(prefs->UseClickLockCheckBox->text(), QStringLiteral("Use click lock (best for trackpad)"));
    EXPECT_EQ(prefs->BackgroundColorWell->Swatch().size(), QSize(40, 20));
}

// On a screen too short for it the window is as tall as the screen lets it
// be (never below a few rows of controls), its content keeps its width
// beside a scroll bar, and every control scrolls into view; where it fits it
// keeps its designed size without a scroll bar.
TEST_F(PrefsWindowTest, OnAShortScreenTheContentScrollsWithEveryControlWithinReach)
{
    struct ScreenForTest
    {
        // The fake screen is set for WindowPlacement here and cleared in the destructor, so it is
        // cleared at the end of each iteration even when an ASSERT leaves the test early.
        explicit ScreenForTest(const QRect& available) { WindowPlacement::SetScreenForTest({{available, available}}); }
        ~ScreenForTest() { WindowPlacement::SetScreenForTest(std::nullopt); }
    };
    const struct
    {
        const char* what;
        QRect available;
        bool scrolls;
    } screens[] = {
        {"a screen it fits", QRect(0, 0, 1024, 768), false},
        {"a short screen", QRect(0, 30, 800, 400), true},
        {"a screen shorter than a few rows", QRect(0, 0, 800, 90), true},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.what);
        // The screen is set before OpenPrefs, so the window is placed on it.
        ScreenForTest shown(screen.available);
        PrefsWindow* prefs = OpenPrefs();
        auto* scroller = qobject_cast<QScrollArea*>(prefs->centralWidget());
        ASSERT_NE(scroller, nullptr);
        // Even when it scrolls the window cannot be resized.
        EXPECT_EQ(prefs->minimumSize(), prefs->maximumSize());
        EXPECT_EQ(scroller->verticalScrollBar()->isVisible(), screen.scrolls);
        // The viewport keeps the designed width of 354; the scroll bar stands beside the content
        // rather than taking its width.
        EXPECT_EQ(scroller->viewport()->width(), 354);
        if (!screen.scrolls) {
            EXPECT_EQ(scroller->size(), QSize(354, 506));
        } else {
            EXPECT_LT(scroller->height(), 506);
            // On the 90-pixel screen the content is still at least 100 tall, taller than the
            // screen.
            EXPECT_GE(scroller->height(), 100);
            // The whole frame inside, or, too tall for the screen, its top on
            // the screen's.
            const QRect frame = prefs->frameGeometry();
            // Above 200 pixels the whole frame fits within the screen. On the 90-pixel screen it
            // cannot, and only its top is pinned to the screen's top.
            if (screen.available.height() > 200)
                EXPECT_TRUE(screen.available.contains(frame)) << testing::PrintToString(frame);
            else
                EXPECT_EQ(frame.top(), screen.available.top());
        }
        for (QWidget* control : std::initializer_list<QWidget*>{
                 prefs->SaveGamesPopupMenu, prefs->ShowGameLoadedMessageCheckBox, prefs->ConfirmNewGameCheckBox,
                 prefs->UseClickLockCheckBox, prefs->ShowScoreCheckBox, prefs->ShowScorePopupMenu,
                 prefs->ShowTimerCheckBox, prefs->ShowMovesCheckBox, prefs->GreenRadioButton, prefs->RedRadioButton,
                 prefs->BlueRadioButton, prefs->CustomRadioButton, prefs->BackgroundColorWell,
                 prefs->CardbackSelectCanvas}) {
            // Scrolled into view with no margin, each control must then lie wholly within the
            // viewport.
            scroller->ensureWidgetVisible(control, 0, 0);
            const QRect at(control->mapTo(scroller->viewport(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(scroller->viewport()->rect().contains(at)) << control->objectName().toStdString();
        }
        // The window is closed because OpenPrefs makes a new one only while gPrefsWindow is null;
        // the next screen needs a window placed afresh.
        CloseEveryWindow();
    }
}

} // namespace
