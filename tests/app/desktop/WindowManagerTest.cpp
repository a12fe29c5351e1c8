// The test display itself: a window manager frames windows and reports its
// frame and the work area, as a desktop does.
#include "support/WaitUntil.h"
#include "support/X11Properties.h"

#include <gtest/gtest.h>

#include <QMainWindow>

namespace {

TEST(WindowManager, FramesWindowsAndKeepsThePanelsOutOfTheWorkArea)
{
    // Under CTest the harness is there: a missing window manager is a failure.
    if (qEnvironmentVariableIsEmpty("QUINTELL_TEST_SCREEN")
        && (!X11Properties::Available() || !X11Properties::WindowManagerRuns()))
        GTEST_SKIP() << "needs an X display with a window manager (tests/support/with-window-manager)";
    ASSERT_TRUE(X11Properties::Available() && X11Properties::WindowManagerRuns());
    const int panel = qEnvironmentVariableIntValue("QUINTELL_TEST_PANEL");
    const int bottomPanel = qEnvironmentVariableIntValue("QUINTELL_TEST_BOTTOM_PANEL");
    const QRect work = X11Properties::WorkArea();
    EXPECT_EQ(work.top(), panel);
    const QStringList screen = qEnvironmentVariable("QUINTELL_TEST_SCREEN").split(QLatin1Char('x'));
    if (screen.size() == 2) {
        EXPECT_EQ(work.bottom() + 1, screen[1].toInt() - bottomPanel);
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Framed"));
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return X11Properties::FrameExtents(window.winId()).top() > 0; }, 3000));
    EXPECT_GT(X11Properties::Frame(&window).height(), window.height());
    EXPECT_EQ(X11Properties::WindowName(&window), QStringLiteral("Framed"));
}

} // namespace
