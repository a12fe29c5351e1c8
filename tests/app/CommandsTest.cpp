// The application's twelve commands: what each does, that each refuses with
// a beep while the mouse button is down, and the web pages.

#include "ShellTestSupport.h"

#include "platform/Sound.h"
#include "windows/aux/AboutQuintellWindow.h"
#include "windows/aux/HelpWindow.h"
#include "windows/aux/PrefsWindow.h"
#include "windows/aux/QuickStartWindow.h"
#include "windows/finder/GameFinderWindow.h"

#include <functional>

namespace {

using ShellCommands = ShellTest::Fixture;

int CountVisibleWindows(const char* className)
{
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits(className) && window->isVisible())
            ++count;
    return count;
}

struct Command
{
    const char* item;
    std::function<bool(App*)> handler;
    // What choosing it leaves behind, seen from outside.
    std::function<bool(ShellCommands*)> acted;
};

TEST_F(ShellCommands, EachRefusesWithABeepWhileTheMouseButtonIsDownAndActsOnceReleased)
{
    Prepare({{"RanOnce", "Yes"}});
    ASSERT_EQ(Open(), 0);
    Globals::GameFinderWindowObject()->close();
    Settle();
    App* app = App::Instance();
    const QUrl site("https://quintell.example");
    auto opened = [](const QString& address) {
        return [address](ShellCommands* test) {
            return !test->mUrls.empty() && test->mUrls.back() == QUrl(address);
        };
    };
    const std::vector<Command> commands = {
        {"AppleAboutQuintell", &App::_AppleAboutQuintell_Action,
         [](ShellCommands*) { return CountVisibleWindows("AboutQuintellWindow") == 1; }},
        {"WindowBringAlltoFront", &App::_WindowBringAlltoFront_Action, [](ShellCommands*) { return true; }},
        {"WindowGameFinder", &App::_WindowGameFinder_Action,
         [](ShellCommands*) { return Globals::gGameFinderWindow != nullptr; }},
        {"ApplePreferences", &App::_ApplePreferences_Action,
         [](ShellCommands*) { return !Globals::gPrefsWindow.isNull(); }},
        {"HelpQuintellHelp", &App::_HelpQuintellHelp_Action,
         [](ShellCommands*) { return !Globals::gHelpWindow.isNull(); }},
        {"OnlineVisitQuintell", &App::_OnlineVisitQuintell_Action, opened("https://quintell.example/")},
        {"HelpContactCorvane", &App::_HelpContactCorvane_Action, opened("https://quintell.example/contact/")},
        {"HelpQuickStartGuide", &App::_HelpQuickStartGuide_Action,
         [](ShellCommands*) { return CountVisibleWindows("QuickStartWindow") == 1; }},
        {"OnlineTellFriends", &App::_OnlineTellFriends_Action, opened("https://quintell.example/share/")},
        {"OnlineGetUpgradeNotices", &App::_OnlineGetUpgradeNotices_Action, opened("https://quintell.example/elist/")},
        {"OnlineCheckforUpdate", &App::_OnlineCheckforUpdate_Action,
         opened("https://quintell.example/upgrade/?version=1.2.1")},
        {"WindowResetAlltoDefaultPositions", &App::_WindowResetAlltoDefaultPositions_Action,
         [](ShellCommands*) { return IsStored("HelpWindowHeight"); }},
    };
    ASSERT_EQ(commands.size(), 12u);

    for (const Command& command : commands) {
        SCOPED_TRACE(command.item);
        // Registered under its item name, and reached through the menu.
        EXPECT_TRUE(app->HasMenuHandler(QLatin1String(command.item)));

        Platform::SetMouseButtonOverride(true);
        const int beeps = Platform::BeepCount();
        const std::size_t urls = mUrls.size();
        const std::vector<ShellTest::PrefRow> rowsBefore = PrefRows();
        const int windowsBefore = Platform::VisibleWindows().size();
        EXPECT_FALSE(command.handler(app));
        EXPECT_EQ(Platform::BeepCount(), beeps + 1);
        EXPECT_EQ(mUrls.size(), urls);
        EXPECT_EQ(PrefRows().size(), rowsBefore.size());
        EXPECT_EQ(Platform::VisibleWindows().size(), windowsBefore);

        Platform::SetMouseButtonOverride(false);
        EXPECT_FALSE(command.handler(app));
        EXPECT_EQ(Platform::BeepCount(), beeps + 1);
        EXPECT_TRUE(command.acted(this));
    }
    EXPECT_TRUE(mMessages.empty());
}

TEST_F(ShellCommands, ChosenThroughTheMenuTheyRunTheApplicationsHandler)
{
    App::Startup();
    MainMenuBar* bar = MainMenuBar::Instance();
    EXPECT_TRUE(bar->Choose(bar->FindItem("GameMenu", "ApplePreferences")));
    EXPECT_FALSE(Globals::gPrefsWindow.isNull());
    EXPECT_TRUE(bar->Choose(bar->FindItem("OnlineMenu", "OnlineCheckforUpdate")));
    ASSERT_EQ(mUrls.size(), 1u);
    EXPECT_EQ(mUrls[0].toString(), QStringLiteral("https://quintell.example/upgrade/?version=1.2.1"));
}

TEST_F(ShellCommands, AboutAndQuickStartChosenTwiceBringTheSameWindowForward)
{
    App::Startup();
    App* app = App::Instance();
    app->_AppleAboutQuintell_Action();
    QWidget* about = AboutQuintellWindow::Instance();
    app->_AppleAboutQuintell_Action();
    EXPECT_EQ(AboutQuintellWindow::Instance(), about);
    EXPECT_EQ(CountVisibleWindows("AboutQuintellWindow"), 1);

    app->_HelpQuickStartGuide_Action();
    app->_HelpQuickStartGuide_Action();
    EXPECT_EQ(CountVisibleWindows("QuickStartWindow"), 1);
    EXPECT_EQ(WindowMenuTexts().count("Quick Start Guide"), 1);
}

TEST_F(ShellCommands, GameFinderCommandKeepsTheSelectedTab)
{
    App::Startup();
    Globals::ShowGameFinderWindow(2);
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    App::Instance()->_WindowGameFinder_Action();
    EXPECT_EQ(Globals::GameFinderWindowObject(), finder);
    EXPECT_EQ(finder->SelectedTab(), 2);
}

TEST_F(ShellCommands, APageThatCannotBeOpenedIsReportedWithItsAddress)
{
    App::Startup();
    mBrowserOpens = false;
    App::Instance()->_HelpContactCorvane_Action();
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_TRUE(mMessages[0].message.contains("https://quintell.example/contact/")) << mMessages[0].message.toStdString();
}

TEST_F(ShellCommands, BringAllToFrontKeepsTheActiveWindowInFront)
{
    App::Startup();
    Globals::ShowGameFinderWindow(-1);
    Globals::ShowHelpWindow();
    Globals::gHelpWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Globals::gHelpWindow));
    App::Instance()->_WindowBringAlltoFront_Action();
    Settle();
    EXPECT_EQ(QApplication::activeWindow(), Globals::gHelpWindow.data());
    EXPECT_TRUE(Globals::GameFinderWindowObject()->isVisible());
}

} // namespace
