// Window-menu entries: added by the play, help and quick-start windows in
// the order they open, checked while their window is active, removed when
// it closes; choosing one brings its window forward.

#include "ShellTestSupport.h"

#include "platform/WindowMenuItem.h"
#include "windows/aux/HelpWindow.h"
#include "windows/aux/QuickStartWindow.h"
#include "windows/finder/GameFinderWindow.h"
#include "windows/play/PlayWindow.h"

#include <QAction>
#include <QMenu>

namespace {

using ShellWindowMenu = ShellTest::Fixture;

const QStringList kFixed = {"Minimize", "-",          "Bring All to Front", "Reset All to Default Positions",
                            "-",        "Game Finder"};

void Activate(QWidget* window)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// The Window menu's window entries (from "Game Finder" on) that show a check
// box, checked or not: only the front window's may.
QStringList EntriesWithACheckBox()
{
    QStringList texts;
    MenuItem* menu = MainMenuBar::Instance()->Child("WindowMenu");
    for (int i = kFixed.size() - 1; i < menu->Count(); ++i) {
        if (menu->Item(i)->Action()->isCheckable())
            texts << menu->Item(i)->Text();
    }
    return texts;
}

TEST_F(ShellWindowMenu, EntriesFollowTheWindowsInTheOrderTheyOpen)
{
    App::Startup();
    EXPECT_EQ(WindowMenuTexts(), kFixed);

    Globals::ShowGameFinderWindow(-1);
    EXPECT_EQ(WindowMenuTexts(), kFixed); // the finder's entry is the fixed item

    Globals::ShowHelpWindow();
    Globals::ShowPlayWindow(); // hidden, named as the window is before a game
    EXPECT_EQ(WindowMenuTexts(), (kFixed + QStringList{"Quintell Help", "Quintell"}));
    Globals::PlayWindowObject()->SetTitle("Spider - Deal #123");
    EXPECT_EQ(WindowMenuTexts(), (kFixed + QStringList{"Quintell Help", "Spider - Deal #123"}));
    EXPECT_EQ(Globals::PlayWindowObject()->windowTitle(), QStringLiteral("Spider - Deal #123"));

    // Closing help takes its entry out; opening it again appends a new one.
    Globals::gHelpWindow->close();
    Settle();
    EXPECT_TRUE(Globals::gHelpWindow.isNull());
    EXPECT_EQ(WindowMenuTexts(), (kFixed + QStringList{"Spider - Deal #123"}));
    Globals::ShowHelpWindow();
    EXPECT_EQ(WindowMenuTexts(), (kFixed + QStringList{"Spider - Deal #123", "Quintell Help"}));

    QuickStartWindow::Instance()->Show();
    EXPECT_EQ(WindowMenuTexts().size(), kFixed.size() + 3);

    // Every entry is enabled at every refresh: it has its own action.
    MainMenuBar::Instance()->Refresh();
    MenuItem* menu = MainMenuBar::Instance()->Child("WindowMenu");
    for (int i = kFixed.size(); i < menu->Count(); ++i)
        EXPECT_TRUE(menu->Item(i)->Enabled());

    // The play window's closing removes its entry too.
    Globals::PlayWindowObject()->close();
    Settle();
    EXPECT_EQ(Globals::gPlayWindow, nullptr);
    EXPECT_EQ(WindowMenuTexts(), (kFixed + QStringList{"Quintell Help", "Quick Start Guide"}));
}

TEST_F(ShellWindowMenu, OnlyTheActiveWindowsEntryIsChecked)
{
    App::Startup();
    Globals::ShowGameFinderWindow(-1);
    Globals::ShowHelpWindow();
    Globals::ShowPlayWindow();
    Globals::ShowPlayWindow();
    HelpWindow* help = Globals::gHelpWindow;
    PlayWindow* play = Globals::PlayWindowObject();
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    MenuItem* finderItem = MainMenuBar::Instance()->FindItem("WindowMenu", "WindowGameFinder");

    EXPECT_TRUE(EntriesWithACheckBox().isEmpty());

    Activate(help);
    EXPECT_TRUE(help->mWindowMenuItem->Checked());
    EXPECT_FALSE(play->mWindowMenuItem->Checked());
    EXPECT_FALSE(finderItem->Checked());
    EXPECT_EQ(EntriesWithACheckBox(), QStringList{"Quintell Help"});

    Activate(play);
    EXPECT_FALSE(help->mWindowMenuItem->Checked());
    EXPECT_TRUE(play->mWindowMenuItem->Checked());
    // The window that was in front before shows no empty box.
    EXPECT_EQ(EntriesWithACheckBox(), QStringList{"Quintell"});

    Activate(finder);
    EXPECT_TRUE(finderItem->Checked());
    EXPECT_FALSE(play->mWindowMenuItem->Checked());
    EXPECT_EQ(EntriesWithACheckBox(), QStringList{"Game Finder"});

    // Choosing the front window's entry leaves its mark alone.
    EXPECT_TRUE(MainMenuBar::Instance()->Choose(finderItem));
    Settle();
    EXPECT_TRUE(finderItem->Checked());
    EXPECT_EQ(EntriesWithACheckBox(), QStringList{"Game Finder"});

    // A minimised window's entry loses its mark.
    Activate(play);
    play->showMinimized();
    Settle();
    EXPECT_FALSE(play->mWindowMenuItem->Checked());
    EXPECT_FALSE(EntriesWithACheckBox().contains("Quintell"));
}

TEST_F(ShellWindowMenu, ChoosingAnEntryBringsItsWindowForward)
{
    App::Startup();
    Globals::ShowHelpWindow();
    Globals::ShowGameFinderWindow(-1);
    HelpWindow* help = Globals::gHelpWindow;
    Activate(Globals::GameFinderWindowObject());

    EXPECT_TRUE(MainMenuBar::Instance()->Choose(help->mWindowMenuItem.get()));
    EXPECT_TRUE(QTest::qWaitForWindowActive(help));
    EXPECT_TRUE(help->mWindowMenuItem->Checked());

    // A minimised window comes back.
    help->showMinimized();
    Settle();
    EXPECT_TRUE(MainMenuBar::Instance()->Choose(help->mWindowMenuItem.get()));
    Settle();
    EXPECT_FALSE(help->isMinimized());
    EXPECT_TRUE(help->isVisible());
}

TEST_F(ShellWindowMenu, AnEntryTakenOutForgetsItsWindow)
{
    QWidget window;
    auto entry = std::make_shared<WindowMenuItem>(&window);
    entry->SetText("Somewhere");
    MenuItem* menu = MainMenuBar::Instance()->Child("WindowMenu");
    menu->Append(entry);
    EXPECT_EQ(menu->Item(menu->Count() - 1), entry.get());
    EXPECT_TRUE(menu->Menu()->actions().contains(entry->Action()));

    entry->RemoveFromMenu();
    EXPECT_EQ(entry->mWindow, nullptr);
    EXPECT_EQ(entry->Parent(), nullptr);
    EXPECT_EQ(WindowMenuTexts(), kFixed);
    EXPECT_FALSE(menu->Menu()->actions().contains(entry->Action()));
    entry->Event_Action(); // nothing to show, nothing happens
    EXPECT_FALSE(window.isVisible());
}

} // namespace
