// A picture of the whole screen after Window › Reset All to Default
// Positions, for a person to look at: every window (menu bar, toolbar and
// status line) on the screen. Runs only when QUINTELL_SCREENSHOT_DIR names a
// folder; run it on a real display of the size to look at, for example:
//
//   export QT_QPA_PLATFORM=xcb QUINTELL_SCREENSHOT_DIR=/tmp/shots
//   xvfb-run -a -s "-screen 0 1024x600x24" build/bin/app_tests --gtest_filter='ShellScreenshots.*'

#include "ShellTestSupport.h"
#include "support/Screenshots.h"
#include "support/WaitUntil.h"

#include "engine/TableClass.h"
#include "windows/aux/HelpWindow.h"
#include "windows/finder/GameFinderWindow.h"
#include "windows/play/PlayWindow.h"

#include <QScreen>
#include <QTest>

namespace {

using ShellScreenshots = ShellTest::Fixture;

TEST_F(ShellScreenshots, TheWindowsAfterAReset)
{
    if (!Screenshots::Wanted())
        GTEST_SKIP() << "QUINTELL_SCREENSHOT_DIR is not set";
    Prepare({{"RanOnce", "Yes"}});
    ASSERT_EQ(Open(), 0);
    Globals::ShowPlayWindow();
    Globals::gTable->NewGame(QStringLiteral("Spider"), 12);
    // Thrown off the top of the screen, then brought back.
    PlayWindow* play = Globals::PlayWindowObject();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(Screenshots::Shown(play));
    play->move(40, -300);
    // A window manager may keep it on the screen: then there is nothing to
    // wait for.
    WaitUntil([play] { return play->frameGeometry().top() < 0; }, 3000);
    App::Instance()->_WindowResetAlltoDefaultPositions_Action();
    play->raise();
    play->activateWindow();
    QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_TRUE(WaitUntil([play, screen] { return screen->availableGeometry().contains(play->frameGeometry()); }))
        << "the play window did not come back";
    EXPECT_TRUE(QTest::qWaitForWindowActive(play));
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            Screenshots::Shown(window);
    }
    const QString name =
        QStringLiteral("screen-%1x%2-after-reset").arg(screen->geometry().width()).arg(screen->geometry().height());
    EXPECT_TRUE(Screenshots::Save(screen->grabWindow(0), name));
}

} // namespace
