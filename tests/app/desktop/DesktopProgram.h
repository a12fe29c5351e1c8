#pragma once

// The whole program in this process on the test display, under its window
// manager, with real sheets: what the desktop sees of its windows (names,
// frames, the buttons they offer) is read from the X server. Web pages go
// to the shell fixture's recorder; the winnable-deal server is a closed
// port on this machine.

#include "app/ShellTestSupport.h"
#include "support/WaitUntil.h"
#include "support/X11Properties.h"

#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "windows/finder/GameFinderWindow.h"
#include "windows/play/PlayWindow.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <cstdint>
#include <functional>

namespace DesktopTest {

// A window's native id (made when missing).
inline std::uint32_t Id(QWidget* window)
{
    return std::uint32_t(window->window()->winId());
}

// True once the window manager manages the window: it has told what the
// window may do.
inline bool Managed(QWidget* window)
{
    return window && window->isVisible() && window->window()->internalWinId()
           && !X11Properties::AtomNames(Id(window), "_NET_WM_ALLOWED_ACTIONS").isEmpty();
}

class Fixture : public ShellTest::Fixture
{
public:
    void SetUp() override
    {
        // Under CTest the display is there: a missing one is a failure.
        if (qEnvironmentVariableIsEmpty("QUINTELL_TEST_SCREEN")
            && (!X11Properties::Available() || !X11Properties::WindowManagerRuns()))
            GTEST_SKIP() << "needs an X display with a window manager (tests/support/with-window-manager)";
        ASSERT_TRUE(X11Properties::Available() && X11Properties::WindowManagerRuns());
        ShellTest::Fixture::SetUp();
        Platform::SetMessageAnswerer({});
        Prepare({{QStringLiteral("WinnableDealServer"), QStringLiteral("http://127.0.0.1:1")}});
    }

    void TearDown() override
    {
        // Nothing may wait for a player from here on.
        Platform::SetMessageAnswerer(
            [](QWidget*, const Platform::MessageDialog&) { return Platform::MessageAnswer::Alternate; });
        if (PlayWindow* play = Globals::PlayWindowObject()) {
            play->AllowClose();
            play->close();
        }
        ShellTest::Fixture::TearDown();
    }

    // Shows the window and waits until the window manager manages it and it
    // is the active window. A window mapped meanwhile takes the focus the
    // window manager gives to new windows, so the request is repeated.
    static bool Front(QWidget* window)
    {
        window->show();
        if (!WaitUntil([window] { return Managed(window); }, 3000))
            return false;
        for (int tries = 0; tries < 10; ++tries) {
            window->raise();
            window->activateWindow();
            if (WaitUntil([window] { return window->isActiveWindow(); }, 500))
                return true;
        }
        return false;
    }

    // The program started on Free Cell deal 2024, a move made, its play
    // window in front; "Save games: Ask me", so that a new deal asks about
    // the game in progress. Null when the window never came to the front.
    PlayWindow* AFreeCellGameInProgress()
    {
        Prepare({{QStringLiteral("RanOnce"), QStringLiteral("Yes")},
                 {QStringLiteral("CurrentGame"), QStringLiteral("Free Cell")},
                 {QStringLiteral("SaveGames"), 2}});
        if (Open() != 0)
            return nullptr;
        Globals::ShowPlayWindow();
        PlayWindow* play = Globals::PlayWindowObject();
        if (!play)
            return nullptr;
        Globals::gTable->NewGame(QStringLiteral("Free Cell"), 2024);
        if (!Front(play))
            return nullptr;
        Globals::gTable->mCurrentGame->Start(); // the first move
        return play;
    }

    // The program started on Klondike Deal 1, its game finder in front;
    // null when the finder never came to the front.
    GameFinderWindow* FinderInFront()
    {
        Prepare({{QStringLiteral("RanOnce"), QStringLiteral("Yes")},
                 {QStringLiteral("CurrentGame"), QStringLiteral("Klondike Deal 1")}});
        if (Open() != 0)
            return nullptr;
        GameFinderWindow* finder = Globals::GameFinderWindowObject();
        return finder && Front(finder) ? finder : nullptr;
    }

    // Runs `show`, which shows a sheet and waits for its answer. Once the
    // window manager manages the sheet, `read` sees it, then the sheet is
    // dismissed as Escape would. False when no sheet came up.
    static bool WithSheet(const std::function<void()>& show, const std::function<void(QWidget*)>& read)
    {
        bool seen = false;
        QElapsedTimer clock;
        clock.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* sheet = QApplication::activeModalWidget();
            if (seen || !sheet)
                return;
            // A sheet the window manager never takes is still dismissed, so
            // the test goes on and reports it.
            if (!Managed(sheet) && clock.elapsed() < 5000)
                return;
            seen = true;
            poll.stop();
            read(sheet);
            QMetaObject::invokeMethod(sheet, "reject", Qt::QueuedConnection);
        });
        poll.start(10);
        show();
        poll.stop();
        return seen;
    }

    // Runs a command (xdotool) to its end while this program's event loop
    // goes on answering the X server.
    static bool Run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (!WaitUntil([&] { return process.state() == QProcess::NotRunning; }, 10000))
            return false;
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // Types keys (xdotool's names: "alt+g", "Escape") into the window that
    // has the keyboard, as the player does.
    static bool Type(const QStringList& keys)
    {
        return Run(QStringLiteral("xdotool"),
                   QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")} + keys);
    }
};

} // namespace DesktopTest
