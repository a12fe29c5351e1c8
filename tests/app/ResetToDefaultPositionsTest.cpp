// Window › "Reset All to Default Positions": what the command changes, and
// where the windows go after it (the frames themselves are tested in
// tests/platform).

#include "ShellTestSupport.h"

#include "engine/TableClass.h"
#include "platform/DefaultWindowFrames.h"
#include "platform/Sound.h"
#include "platform/WindowPlacement.h"
#include "windows/aux/HelpWindow.h"
#include "windows/aux/QuickStartWindow.h"
#include "windows/finder/GameFinderWindow.h"
#include "windows/play/PlayWindow.h"

#include <QScreen>

namespace {

using ShellDefaultFrames = ShellTest::Fixture;

// Builds a rectangle from the four preferences the prefix names: "PlayWindow" reads
// PlayWindowPosX, PlayWindowPosY, PlayWindowWidth and PlayWindowHeight. Each is parsed with toInt,
// so text that is not a number becomes 0.
QRect StoredFrame(const char* prefix)
{
    const QString p = QLatin1String(prefix);
    return QRect(ShellTest::Fixture::Stored(p + "PosX").toInt(), ShellTest::Fixture::Stored(p + "PosY").toInt(),
                 ShellTest::Fixture::Stored(p + "Width").toInt(), ShellTest::Fixture::Stored(p + "Height").toInt());
}

TEST_F(ShellDefaultFrames, WithNoWindowOpenOnlyTheTwelveKeysChange)
{
    Prepare({{"RanOnce", "Yes"}});
    ASSERT_EQ(Open(), 0);
    // Closing the finder leaves no window open when the command runs. Closing it also stores the
    // finder's own four frame keys, so they are already in the rows taken before the command.
    Globals::GameFinderWindowObject()->close();
    Settle();
    const std::vector<ShellTest::PrefRow> before = PrefRows();

    App::Instance()->_WindowResetAlltoDefaultPositions_Action();

    QScreen* screen = QGuiApplication::primaryScreen();
    // No window is open, so no top extras are passed: the expected frames come from the screen
    // alone.
    const DefaultWindowFrames frames =
        DefaultWindowFrames::Compute(screen->availableGeometry(), screen->geometry().size());
    // Only the twelve frame keys are written.
    for (const ShellTest::PrefRow& row : PrefRows()) {
        // The twelve frame keys are skipped here. GameFinderWindowTabIndex is not a frame key, so
        // it is still compared. Every other row must already have existed before the command, with
        // the same value.
        if (row.name.startsWith("PlayWindow") || row.name.startsWith("HelpWindow")
            || (row.name.startsWith("GameFinderWindow") && !row.name.endsWith("TabIndex")))
            continue;
        const ShellTest::PrefRow* old = FindRow(before, row.name);
        ASSERT_NE(old, nullptr) << row.name.toStdString();
        EXPECT_EQ(old->value, row.value) << row.name.toStdString();
    }
    // Worked count: the finder's four keys were already stored when it closed. The command then
    // adds the play window's four and the help window's four, which makes 8 new rows.
    EXPECT_EQ(PrefRows().size(), before.size() + 8); // the finder had stored its own four
    EXPECT_EQ(StoredFrame("PlayWindow"), frames.play);
    EXPECT_EQ(StoredFrame("GameFinderWindow"), frames.finder);
    EXPECT_EQ(StoredFrame("HelpWindow"), frames.help);

    // The next windows open there.
    Globals::ShowGameFinderWindow(-1);
    // The finder opens again from the frame the command stored, not from the frame it had when it
    // closed.
    EXPECT_EQ(WindowPlacement::ContentFrame(Globals::GameFinderWindowObject()), frames.finder);
    Globals::ShowHelpWindow();
    EXPECT_EQ(WindowPlacement::ContentFrame(Globals::gHelpWindow), frames.help);
}

TEST_F(ShellDefaultFrames, OpenWindowsMoveAtOnceAndOthersStay)
{
    ASSERT_EQ(Open(), 0); // finder and quick-start guide
    Globals::ShowHelpWindow();
    Globals::ShowPlayWindow();
    Globals::ShowPlayWindow();
    QuickStartWindow* guide = QuickStartWindow::Instance();
    // The guide is not one of the three windows the command places. Moving it to an arbitrary spot
    // shows that the command leaves it where it is.
    guide->move(333, 222);
    const QRect guideFrame = guide->geometry();
    // The finder is moved away from its default, so being reset is a visible change.
    Globals::GameFinderWindowObject()->setGeometry(500, 500, 600, 450);

    App::Instance()->_WindowResetAlltoDefaultPositions_Action();

    QScreen* screen = QGuiApplication::primaryScreen();
    // Open windows are placed with their top extras taken into account. The expected frames are
    // therefore computed with the extras measured from the live windows.
    DefaultWindowFrames::TopExtras extras;
    extras.play = Globals::PlayWindowObject()->TopExtra();
    extras.finder = WindowPlacement::TopExtra(Globals::GameFinderWindowObject());
    extras.help = WindowPlacement::TopExtra(Globals::gHelpWindow);
    const DefaultWindowFrames frames =
        DefaultWindowFrames::Compute(screen->availableGeometry(), screen->geometry().size(), extras);
    EXPECT_EQ(Globals::PlayWindowObject()->Frame(), frames.play);
    EXPECT_EQ(WindowPlacement::ContentFrame(Globals::GameFinderWindowObject()), frames.finder);
    EXPECT_EQ(WindowPlacement::ContentFrame(Globals::gHelpWindow), frames.help);
    EXPECT_EQ(guide->geometry(), guideFrame);
    // What is stored is where they went.
    EXPECT_EQ(StoredFrame("PlayWindow"), frames.play);
    EXPECT_EQ(StoredFrame("GameFinderWindow"), frames.finder);
    EXPECT_EQ(StoredFrame("HelpWindow"), frames.help);
}

// The whole window, its menu bar, toolbar and the window system's frame
// around it included.
QRect WholeWindow(const QWidget* window)
{
    // The window-system margins are added to the widget geometry, so that "inside the screen"
    // covers the title bar and borders too.
    return window->geometry().marginsAdded(WindowPlacement::WindowSystemMargins(window));
}

TEST_F(ShellDefaultFrames, OnSmallScreensEveryWindowLiesWhollyInsideAfterAResetAndOnOpening)
{
    // Each case gives the whole screen first and the available area second. In the panel case the
    // available area starts at y=32 and is 736 high.
    const struct
    {
        const char* name;
        WindowPlacement::ScreenMetrics screen;
    } cases[] = {
        {"1024x600", {{0, 0, 1024, 600}, {0, 0, 1024, 600}}},
        {"1366x768 under a 32-pixel panel", {{0, 0, 1366, 768}, {0, 32, 1366, 736}}},
        {"800x480 netbook", {{0, 0, 800, 480}, {0, 0, 800, 480}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Overrides the screen the placement code sees. It is cleared again at the end of each
        // case.
        WindowPlacement::SetScreenForTest(c.screen);
        const QRect area = c.screen.available;
        ASSERT_EQ(Open(), 0);
        Globals::ShowHelpWindow();
        Globals::ShowPlayWindow();
        // A game is dealt so the play window shows its full content, status line included.
        Globals::gTable->NewGame(QStringLiteral("Spider"), 3);
        Settle();
        PlayWindow* play = Globals::PlayWindowObject();
        ASSERT_NE(play, nullptr);
        const QList<QWidget*> windows = {play, Globals::GameFinderWindowObject(), Globals::gHelpWindow};

        // Opened: inside.
        for (QWidget* window : windows)
            EXPECT_TRUE(area.contains(WholeWindow(window))) << window->objectName().toStdString();

        // Moved off the top, then reset: inside, menu bars on the screen.
        for (QWidget* window : windows)
            window->move(window->x(), area.top() - 200);
        // Every window was first moved 200 pixels above the available top, for example to y=-168
        // under the 32-pixel panel. The reset must bring each of them back inside the area.
        App::Instance()->_WindowResetAlltoDefaultPositions_Action();
        Settle();
        for (QWidget* window : windows) {
            EXPECT_TRUE(area.contains(WholeWindow(window))) << window->objectName().toStdString();
            // The widget's own top, below the window system's frame, must not be above the area,
            // so the menu bar stays on the screen.
            EXPECT_GE(window->geometry().top(), area.top());
        }
        // The play window shows its status line: the content is whole.
        EXPECT_LE(play->Frame().bottom(), area.bottom());
        // The finder and the help window keep their designed content.
        EXPECT_GE(Globals::GameFinderWindowObject()->centralWidget()->height(), 400);
        // Even on an 800x480 screen, the content keeps at least these designed heights: 400 for
        // the finder and 320 for the help window.
        EXPECT_GE(Globals::gHelpWindow->centralWidget()->height(), 320);

        // Opened again from what the reset stored: inside again.
        ASSERT_TRUE(App::Instance()->Quit());
        // Quit stores the frames the reset chose. Shutdown and a fresh Open then read those frames
        // back.
        App::Shutdown();
        Settle();
        ASSERT_EQ(Open(), 0);
        Globals::ShowHelpWindow();
        Globals::ShowPlayWindow();
        Globals::gTable->NewGame(QStringLiteral("Free Cell"), 3);
        Settle();
        // The casts give the braced list a single element type, QWidget*.
        for (QWidget* window : {static_cast<QWidget*>(Globals::PlayWindowObject()),
                                static_cast<QWidget*>(Globals::GameFinderWindowObject()),
                                static_cast<QWidget*>(Globals::gHelpWindow.data())})
            EXPECT_TRUE(area.contains(WholeWindow(window))) << window->objectName().toStdString();
        ASSERT_TRUE(App::Instance()->Quit());
        App::Shutdown();
        Settle();
        WindowPlacement::SetScreenForTest(std::nullopt);
    }
}

// Stored frames far larger than any screen, or far off it in every direction, must be fitted back
// inside when the windows open.
TEST_F(ShellDefaultFrames, AStoredFrameLargerThanTheScreenComesBackInsideIt)
{
    Prepare({{"RanOnce", "Yes"},
             {"GameFinderWindowPosX", 0},
             {"GameFinderWindowPosY", 0},
             {"GameFinderWindowWidth", 100000},
             {"GameFinderWindowHeight", 100000},
             {"HelpWindowPosX", -5000},
             {"HelpWindowPosY", 90000},
             {"HelpWindowWidth", 100000},
             {"HelpWindowHeight", 100000},
             {"PlayWindowPosX", 70000},
             {"PlayWindowPosY", -70000},
             {"PlayWindowWidth", 100000},
             {"PlayWindowHeight", 100000}});
    ASSERT_EQ(Open(), 0);
    Globals::ShowHelpWindow();
    Globals::ShowPlayWindow();
    Globals::gTable->NewGame(QStringLiteral("Klondike Deal 1"), 3);
    Settle();
    // This test uses the real primary screen, with no override, because no test screen is set
    // here.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (QWidget* window :
         {static_cast<QWidget*>(Globals::PlayWindowObject()), static_cast<QWidget*>(Globals::GameFinderWindowObject()),
          static_cast<QWidget*>(Globals::gHelpWindow.data())})
        EXPECT_TRUE(area.contains(WholeWindow(window))) << window->objectName().toStdString();
}

} // namespace
