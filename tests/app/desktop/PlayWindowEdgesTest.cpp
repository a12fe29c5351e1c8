// The play window's edges on a desktop, as a player meets them with the
// keyboard and the mouse (typed and moved through the X server): the help of
// the pile under a pointer at rest when the game changes, the frame a
// maximised window comes back to after a change of card size, and a window
// shrunk by hand below its table.

#include "DesktopProgram.h"

#include "cards/StackClass.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "store/GlobalPrefsClass.h"
#include "support/QRectPrinter.h"
#include "windows/finder/GameFinderWindow.h"
#include "windows/play/PaddedEditField.h"

#include <QComboBox>
#include <QCursor>
#include <QLabel>

#include <algorithm>

namespace {

class PlayWindowEdges : public DesktopTest::Fixture
{
public:
    static bool MoveMouse(const QPoint& to)
    {
        return Run(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
    }
    // Presses the left button at `from`, drags through the way to `to` and
    // lets go there.
    static bool Drag(const QPoint& from, const QPoint& to)
    {
        const QPoint halfway = (from + to) / 2;
        return Run(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                    QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.2"),
                    QStringLiteral("mousemove"), QString::number(halfway.x()), QString::number(halfway.y()),
                    QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mousemove"),
                    QString::number(to.x()), QString::number(to.y()), QStringLiteral("sleep"), QStringLiteral("0.2"),
                    QStringLiteral("mouseup"), QStringLiteral("1")});
    }
    // A click on the window manager's maximise button of the window (Openbox,
    // title bar "NLIMC": the second button from the right).
    static bool ClickMaximizeButton(QWidget* window)
    {
        const std::uint32_t id = DesktopTest::Id(window);
        const QRect frame = X11Properties::Frame(id);
        const QPoint button(frame.right() - 27, frame.top() + X11Properties::FrameExtents(id).top() / 2);
        return Run(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QString::number(button.x()), QString::number(button.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
    }

    // The window's client area as the X server has it, once it holds what the
    // program last asked for and nothing moves any more.
    static QRect SettledClientArea(QWidget* window)
    {
        const std::uint32_t id = DesktopTest::Id(window);
        QRect last;
        WaitUntil(
            [&] {
                X11Properties::Settle(100);
                const QRect now = X11Properties::ClientArea(id);
                const bool still = now == last && now == window->geometry();
                last = now;
                return still;
            },
            5000, 50);
        return last;
    }

    // The widest content area the screen holds: its work area without the
    // window manager's borders.
    static int WidestContent(PlayWindow* play)
    {
        const QMargins margins = WindowPlacement::WindowSystemMargins(play);
        return X11Properties::WorkArea().width() - margins.left() - margins.right();
    }

    // Every pile of the game on the table lies on it: none under the rules
    // sidebar or beyond the right edge (where the screen is wide enough for
    // the game beside the sidebar at its narrowest), none under the status
    // bar.
    static void ExpectEveryPileInView(PlayWindow* play, const std::string& what)
    {
        TableClass* table = play->Table();
        table->repaint(); // laid out for the table as it now is
        const int statusBarTop = play->StatusBarBgCanvas()->y();
        const bool screenWideEnough =
            play->SmallestTableSize().width() + (play->RulesSidebarOpen() ? PlayWindow::kNarrowestSidebarWidth : 0)
            <= WidestContent(play);
        for (const StackRef& stack : table->mStacks) {
            // Cards set aside lie off the table, at negative places.
            if (!stack || stack->mPosX < 0 || stack->mPosY < 0)
                continue;
            const RectClass pile = stack->GetRectangle();
            const QRect at(pile.mPosX, pile.mPosY, pile.mWidth, pile.mHeight);
            if (screenWideEnough) {
                EXPECT_LE(at.x() + at.width(), table->width())
                    << what << ": stack " << stack->mStackID << " " << testing::PrintToString(at) << ", table "
                    << testing::PrintToString(table->geometry());
            }
            EXPECT_LE(at.y() + at.height(), statusBarTop)
                << what << ": stack " << stack->mStackID << " " << testing::PrintToString(at) << ", status bar from y "
                << statusBarTop;
        }
    }

    // The piles of the game that reach under the rules sidebar or beyond
    // the table's right edge.
    static int PilesCut(PlayWindow* play)
    {
        TableClass* table = play->Table();
        table->repaint();
        int cut = 0;
        for (const StackRef& stack : table->mStacks) {
            if (!stack || stack->mPosX < 0 || stack->mPosY < 0)
                continue;
            const RectClass pile = stack->GetRectangle();
            if (pile.mPosX + pile.mWidth > table->width())
                ++cut;
        }
        return cut;
    }

    // The help of the last pile under the point of the table.
    static QString HelpAt(const QPoint& at)
    {
        QString help;
        for (const StackRef& stack : Globals::gTable->mStacks)
            if (stack && stack->IsPointInside(at.x(), at.y()))
                help = stack->mHelpText;
        return help;
    }
};

// The pointer rests on Klondike's waste, its help on the status line; the
// game finder comes up with Ctrl+F, Free Cell is chosen in its list with the
// arrow keys, the pointer comes back over the same pile of the table, and
// Return plays: the status line shows the help of Free Cell's pile under the
// pointer (or none), never Klondike's, with click lock on and off.
TEST_F(PlayWindowEdges, AGameChosenByKeyboardShowsTheHelpOfItsOwnPileUnderThePointer)
{
    // The finder lies low at the left, away from the waste at the top right
    // of the table.
    Prepare({{QStringLiteral("RanOnce"), QStringLiteral("Yes")},
             {QStringLiteral("ShowRulesSidebar"), false},
             {QStringLiteral("GameFinderWindowPosX"), 0},
             {QStringLiteral("GameFinderWindowPosY"), 2000}});
    ASSERT_EQ(Open(), 0);
    for (const bool clickLock : {false, true}) {
        SCOPED_TRACE(clickLock ? "click lock on" : "click lock off");
        Globals::gPrefs->SetUseClickLock(clickLock);
        Globals::ShowPlayWindow();
        Globals::gTable->NewGame(QStringLiteral("Klondike Deal 1"), 1);
        PlayWindow* play = Globals::PlayWindowObject();
        ASSERT_NE(play, nullptr);
        ASSERT_TRUE(Front(play));
        SettledClientArea(play);
        TableClass* table = play->Table();
        table->repaint();
        const RectClass waste = table->GetStackFromID(12)->GetRectangle();
        const QPoint onWaste(waste.mPosX + waste.mWidth / 2, waste.mPosY + waste.mHeight / 2);
        const QString wasteHelp = QStringLiteral("Waste: Holds cards dealt from stock.");
        ASSERT_TRUE(MoveMouse(table->mapToGlobal(onWaste)));
        ASSERT_TRUE(WaitUntil([&] { return play->mStackText == wasteHelp; }, 3000)) << play->mStackText.toStdString();

        ASSERT_TRUE(Type({QStringLiteral("ctrl+f")}));
        GameFinderWindow* finder = Globals::GameFinderWindowObject();
        ASSERT_NE(finder, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return finder->isActiveWindow(); }, 3000));
        ASSERT_FALSE(X11Properties::Frame(finder).contains(table->mapToGlobal(onWaste)))
            << "the finder covers the waste";
        QComboBox* list = finder->GamesListPopupMenu;
        list->setFocus();
        ASSERT_TRUE(WaitUntil([&] { return list->hasFocus(); }, 3000));
        // The list starts from the game on the table (two rows above Free Cell).
        list->setCurrentIndex(list->findText(QStringLiteral("Klondike Deal 1")));
        ASSERT_TRUE(Type({QStringLiteral("Down"), QStringLiteral("Down")}));
        ASSERT_TRUE(WaitUntil([&] { return list->currentText() == QStringLiteral("Free Cell"); }, 3000));

        // Back over the table, on the same pile, and Return.
        ASSERT_TRUE(MoveMouse(table->mapToGlobal(onWaste + QPoint(3, 3))));
        ASSERT_TRUE(WaitUntil([&] { return QCursor::pos() == table->mapToGlobal(onWaste + QPoint(3, 3)); }, 3000));
        X11Properties::Settle(100);
        EXPECT_EQ(play->mStackText, wasteHelp);
        ASSERT_TRUE(Type({QStringLiteral("Return")}));
        ASSERT_TRUE(WaitUntil([&] { return table->mCurrentGame && table->mCurrentGame->mName == "Free Cell"; }, 3000));
        SettledClientArea(play);
        X11Properties::Settle(200);
        const QPoint at = table->mapFromGlobal(QCursor::pos());
        ASSERT_TRUE(table->rect().contains(at));
        EXPECT_EQ(play->mStackText, HelpAt(at));
        EXPECT_FALSE(play->StatusText()->text().contains(wasteHelp)) << play->StatusText()->text().toStdString();
    }
}

// Free Cell at medium cards with the rules sidebar open: maximised, made
// large with Ctrl+3, and un-maximised, the window comes back in the frame
// Ctrl+3 gives it when chosen in the frame it had, not in its old frame with
// the columns under the sidebar.
TEST_F(PlayWindowEdges, UnmaximisedAfterACardSizeChangeTheWindowFitsTheNewCards)
{
    Prepare({{QStringLiteral("RanOnce"), QStringLiteral("Yes")}, {QStringLiteral("ShowRulesSidebar"), true}});
    ASSERT_EQ(Open(), 0);
    Globals::gPrefsDatabase->SetCardSize(QStringLiteral("Free Cell"), 2);
    Globals::ShowPlayWindow();
    Globals::gTable->NewGame(QStringLiteral("Free Cell"), 1);
    PlayWindow* play = Globals::PlayWindowObject();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(Front(play));
    ASSERT_EQ(Globals::gTable->mCardSize, 2);
    const QRect opened = SettledClientArea(play);

    // Large cards chosen in the window as it opened.
    ASSERT_TRUE(Type({QStringLiteral("ctrl+3")}));
    ASSERT_TRUE(WaitUntil([] { return Globals::gTable->mCardSize == 3; }, 3000));
    const QRect grown = SettledClientArea(play);
    ExpectEveryPileInView(play, "large cards chosen in the window");

    // Back to medium cards and the frame it opened in.
    ASSERT_TRUE(Type({QStringLiteral("ctrl+2")}));
    ASSERT_TRUE(WaitUntil([] { return Globals::gTable->mCardSize == 2; }, 3000));
    play->setGeometry(opened);
    ASSERT_EQ(SettledClientArea(play), opened);

    // Maximised, large cards, un-maximised.
    ASSERT_TRUE(ClickMaximizeButton(play));
    ASSERT_TRUE(WaitUntil([play] { return play->isMaximized(); }, 3000)) << "the maximise button was not hit";
    SettledClientArea(play);
    ASSERT_TRUE(Type({QStringLiteral("ctrl+3")}));
    ASSERT_TRUE(WaitUntil([] { return Globals::gTable->mCardSize == 3; }, 3000));
    ASSERT_TRUE(ClickMaximizeButton(play));
    ASSERT_TRUE(WaitUntil([play] { return !play->isMaximized(); }, 3000));
    const std::uint32_t id = DesktopTest::Id(play);
    WaitUntil([&] { return X11Properties::ClientArea(id) == grown && play->geometry() == grown; }, 3000);
    EXPECT_EQ(SettledClientArea(play), grown) << "opened in " << testing::PrintToString(opened);
    ExpectEveryPileInView(play, "large cards chosen while maximised");
}

// With the rules sidebar open, every game at every card size, the size
// chosen with its key: where the screen holds the game's piles and the
// sidebar at its narrowest (160 pixels), every pile shows beside the
// sidebar, which takes the room the piles leave, up to its 260 pixels.
// Where it does not, the sidebar keeps its narrowest and lies over the
// piles at the right. On a 1024-pixel screen those are Free Cell at large
// cards and the three Spider games at medium and large cards, as the
// README says.
TEST_F(PlayWindowEdges, WithTheSidebarOpenEveryPileShowsWhereTheScreenHasRoomForBoth)
{
    Prepare({{QStringLiteral("RanOnce"), QStringLiteral("Yes")}, {QStringLiteral("ShowRulesSidebar"), true}});
    ASSERT_EQ(Open(), 0);
    Globals::ShowPlayWindow();
    PlayWindow* play = Globals::PlayWindowObject();
    ASSERT_NE(play, nullptr);
    const bool smallScreen = qEnvironmentVariable("QUINTELL_TEST_SCREEN") == QLatin1String("1024x600")
                             && qEnvironmentVariableIntValue("QUINTELL_TEST_PANEL") == 0;
    const QStringList lostOnASmallScreen = {"Free Cell 3",       "Spider 2",          "Spider 3",
                                            "Spider One Suit 2", "Spider One Suit 3", "Spider Two Suits 2",
                                            "Spider Two Suits 3"};
    QStringList lost;
    for (const char* game :
         {"Klondike Deal 1", "Klondike Deal 3", "Free Cell", "Spider", "Spider One Suit", "Spider Two Suits"}) {
        Globals::gTable->NewGame(QLatin1String(game), 5);
        ASSERT_TRUE(Front(play));
        for (int size = 1; size <= 3; ++size) {
            const QString which = QLatin1String(game) + QLatin1Char(' ') + QString::number(size);
            SCOPED_TRACE(which.toStdString());
            ASSERT_TRUE(Type({QStringLiteral("ctrl+%1").arg(size)}));
            ASSERT_TRUE(WaitUntil([size] { return Globals::gTable->mCardSize == size; }, 3000));
            SettledClientArea(play);
            X11Properties::Settle(100);
            ASSERT_TRUE(play->RulesPaddedEditField()->isVisible());
            const int piles = play->SmallestTableSize().width();
            const int content = play->ContentWidth();
            const int sidebar = play->RulesPaddedEditField()->width();
            EXPECT_EQ(play->Table()->width() + sidebar, content);
            EXPECT_EQ(play->RulesPaddedEditField()->x(), play->Table()->width());
            if (piles + PlayWindow::kNarrowestSidebarWidth <= WidestContent(play)) {
                EXPECT_EQ(sidebar, std::min(PlayWindow::kSidebarWidth, content - piles));
                EXPECT_EQ(PilesCut(play), 0);
                ExpectEveryPileInView(play, which.toStdString());
            } else {
                lost << which;
                EXPECT_EQ(sidebar, PlayWindow::kNarrowestSidebarWidth);
                EXPECT_EQ(content, WidestContent(play)) << "the window is not as wide as the screen allows";
                EXPECT_GT(PilesCut(play), 0);
            }
        }
    }
    if (smallScreen) {
        EXPECT_EQ(lost, lostOnASmallScreen);
    }
}

// A window shrunk by hand - its corner dragged up and to the left, towards
// 700 x 500 - stops where every pile of the game still shows beside the
// sidebar, and stays on the screen.
TEST_F(PlayWindowEdges, AWindowShrunkByHandStopsWhereEveryPileShows)
{
    Prepare({{QStringLiteral("RanOnce"), QStringLiteral("Yes")}, {QStringLiteral("ShowRulesSidebar"), true}});
    ASSERT_EQ(Open(), 0);
    const QRect workArea = X11Properties::WorkArea();
    ASSERT_FALSE(workArea.isEmpty());
    const struct
    {
        const char* game;
        int size;
    } cases[] = {{"Free Cell", 2}, {"Klondike Deal 3", 2}, {"Spider", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.game << " at card size " << c.size);
        Globals::gPrefsDatabase->SetCardSize(QLatin1String(c.game), c.size);
        Globals::ShowPlayWindow();
        Globals::gTable->NewGame(QLatin1String(c.game), 1);
        PlayWindow* play = Globals::PlayWindowObject();
        ASSERT_NE(play, nullptr);
        ASSERT_TRUE(Front(play));
        // As large as the work area holds, to start from.
        WindowPlacement::SetContentFrame(play, workArea);
        const QRect before = SettledClientArea(play);
        const std::uint32_t id = DesktopTest::Id(play);
        const QRect frame = X11Properties::Frame(id);
        const QPoint corner(frame.right() - 1, frame.bottom() - 1);
        const QPoint wanted = corner - QPoint(before.width() - 700, before.height() - 500);
        ASSERT_TRUE(Drag(corner, wanted));
        const QRect after = SettledClientArea(play);
        EXPECT_LT(after.height(), before.height()) << "the window was not resized";
        EXPECT_TRUE(workArea.contains(X11Properties::Frame(id))) << testing::PrintToString(X11Properties::Frame(id));
        ExpectEveryPileInView(play, std::string(c.game) + ", shrunk to " + testing::PrintToString(after));
        EXPECT_EQ(play->Table()->width() + play->RulesPaddedEditField()->width(), play->ContentWidth());
    }
}

} // namespace
