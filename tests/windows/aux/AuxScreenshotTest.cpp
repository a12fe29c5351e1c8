// Pictures of the preferences window, the quick-start window and the about
// box for a person to look at. Runs only when QUINTELL_SCREENSHOT_DIR names a
// folder; run it on a real display, for example:
//
//   export QT_QPA_PLATFORM=xcb QUINTELL_SCREENSHOT_DIR=/tmp/shots
//   xvfb-run -a -s "-screen 0 1280x900x24" build/bin/windows_aux_tests --gtest_filter='AuxScreenshots.*'

#include "PrefsWindowFixture.h"
#include "support/Screenshots.h"

#include "windows/aux/AboutQuintellWindow.h"
#include "windows/aux/QuickStartWindow.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>

namespace {

using AuxScreenshots = PrefsTest::Fixture;

void Save(QWidget* widget, const QString& name)
{
    EXPECT_TRUE(Screenshots::Save(widget, name));
}

// Waits until the window is on the screen and drawn.
void Drawn(QWidget* window)
{
    EXPECT_TRUE(Screenshots::Shown(window));
    PrefsTest::Fixture::Settle();
}

TEST_F(AuxScreenshots, PreferencesQuickStartAndAbout)
{
    if (!Screenshots::Wanted())
        GTEST_SKIP() << "QUINTELL_SCREENSHOT_DIR is not set";

    PrefsWindow* prefs = OpenPrefs();
    Drawn(prefs);
    Save(prefs, QStringLiteral("prefs-defaults"));

    // A played-with state: a custom colour, the blue back, score per game
    // and the timer off, beside a play window that shows them.
    PlayWindow* play = OpenPlay(3);
    prefs->activateWindow();
    mPicks.push_back(QColor(0x5A3A6E));
    prefs->BackgroundColorWell->click();
    Press(prefs->CardbackSelectCanvas, QPoint(250, 40));
    prefs->ShowScorePopupMenu->setCurrentIndex(1);
    Tick(prefs->ShowTimerCheckBox);
    prefs->SaveGamesPopupMenu->setCurrentIndex(0);
    Drawn(play);
    Settle();
    Save(prefs, QStringLiteral("prefs-changed"));
    Save(play, QStringLiteral("play-after-prefs"));
    Tick(prefs->ShowScoreCheckBox);
    Settle();
    Save(prefs, QStringLiteral("prefs-score-off"));

    QuickStartWindow* guide = QuickStartWindow::Instance();
    guide->Show();
    Drawn(guide);
    Save(guide, QStringLiteral("quickstart"));

    AboutQuintellWindow* about = AboutQuintellWindow::Instance();
    about->Show();
    Drawn(about);
    Save(about, QStringLiteral("about"));

    // The whole screen: where the windows open.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        EXPECT_TRUE(Screenshots::Save(screen->grabWindow(0), QStringLiteral("screen")));
    }
}

// The keyboard's focus as it shows: on the first control as the window
// opens, on the colour well and on the card backs, and on the about box's
// link.
TEST_F(AuxScreenshots, KeyboardFocus)
{
    if (!Screenshots::Wanted())
        GTEST_SKIP() << "QUINTELL_SCREENSHOT_DIR is not set";

    PrefsWindow* prefs = OpenPrefs();
    Drawn(prefs);
    prefs->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prefs));
    Save(prefs, QStringLiteral("prefs-focus-first"));
    const struct
    {
        QWidget* control;
        const char* name;
    } stops[] = {{prefs->BackgroundColorWell, "prefs-focus-well"}, {prefs->CardbackSelectCanvas, "prefs-focus-backs"}};
    for (const auto& stop : stops) {
        for (int i = 0; i < 16 && QApplication::focusWidget() != stop.control; ++i)
            QTest::keyClick(prefs->windowHandle(), Qt::Key_Tab);
        Settle();
        Save(prefs, QLatin1String(stop.name));
    }

    AboutQuintellWindow* about = AboutQuintellWindow::Instance();
    about->Show();
    Drawn(about);
    ASSERT_TRUE(QTest::qWaitForWindowActive(about));
    QTest::keyClick(about->windowHandle(), Qt::Key_Tab);
    Settle();
    Save(about, QStringLiteral("about-focus-link"));
}

} // namespace
