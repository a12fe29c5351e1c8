// The window singletons: each Show function creates its window once and
// brings it forward afterwards; closed windows clear their globals.

#include "ShellTestSupport.h"

#include "engine/TableClass.h"
#include "platform/CardSizes.h"
#include "windows/aux/HelpWindow.h"
#include "windows/aux/PrefsWindow.h"
#include "windows/finder/GameFinderWindow.h"
#include "windows/play/PlayWindow.h"

#include <QPointer>

namespace {

using ShellSingletons = ShellTest::Fixture;

// Counts top-level widgets whose class is or derives from the named class, hidden ones too, so a
// second window made by a repeated Show call would show up as a count of 2.
int CountWindows(const char* className)
{
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits(className))
            ++count;
    return count;
}

TEST_F(ShellSingletons, GameFinderTabs)
{
    App::Startup();
    // The window is built by this first call, so the test starts with tab 1 already selected.
    Globals::ShowGameFinderWindow(1); // created on the Statistics tab
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    ASSERT_NE(finder, nullptr);
    EXPECT_TRUE(finder->isVisible());
    EXPECT_EQ(finder->SelectedTab(), 1);

    const struct
    {
        int tab;
        int selected;
    } steps[] = {{-1, 1}, {-5, 1}, {0, 0}, {2, 2}, {-1, 2}, {3, 2}};
    for (const auto& step : steps) {
        Globals::ShowGameFinderWindow(step.tab);
        EXPECT_EQ(Globals::GameFinderWindowObject(), finder) << step.tab;
        EXPECT_EQ(finder->SelectedTab(), step.selected) << step.tab;
    }
    // Six more calls must still leave exactly one finder window.
    EXPECT_EQ(CountWindows("GameFinderWindow"), 1);
}

TEST_F(ShellSingletons, PlayWindowIsCreatedHiddenAndShownByTheNextCall)
{
    App::Startup();
    // The first call only builds the window; it stays hidden until the second call.
    Globals::ShowPlayWindow();
    PlayWindow* play = Globals::PlayWindowObject();
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->isVisible());
    Globals::ShowPlayWindow();
    EXPECT_EQ(Globals::PlayWindowObject(), play);
    EXPECT_TRUE(play->isVisible());
    EXPECT_EQ(CountWindows("PlayWindow"), 1);

    // Closed, it clears its globals; the next call builds a new window.
    QPointer<PlayWindow> first = play;
    play->close();
    EXPECT_EQ(Globals::gPlayWindow, nullptr);
    EXPECT_EQ(Globals::gTable, nullptr);
    // The test expects the closed window to be destroyed only once Settle has run the event loop,
    // so the null check has to come after this call.
    Settle();
    EXPECT_TRUE(first.isNull());
    Globals::ShowPlayWindow();
    ASSERT_NE(Globals::PlayWindowObject(), nullptr);
    EXPECT_FALSE(Globals::PlayWindowObject()->isVisible());
}

TEST_F(ShellSingletons, HelpWindowOnceAndAgainAfterClosing)
{
    App::Startup();
    Globals::ShowHelpWindow();
    HelpWindow* help = Globals::gHelpWindow;
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    // The help window's content area is expected at exactly 500 by 320.
    EXPECT_EQ(help->centralWidget()->size(), QSize(500, 320));
    Globals::ShowHelpWindow();
    EXPECT_EQ(Globals::gHelpWindow.data(), help);
    EXPECT_EQ(CountWindows("HelpWindow"), 1);

    help->close();
    EXPECT_TRUE(Globals::gHelpWindow.isNull());
    Globals::ShowHelpWindow();
    EXPECT_FALSE(Globals::gHelpWindow.isNull());
    EXPECT_NE(Globals::gHelpWindow.data(), help);
}

TEST_F(ShellSingletons, PreferencesWindowComesUpEachTimeAndClearsItsGlobalWhenClosed)
{
    App::Startup();
    Globals::ShowPrefsWindow();
    // A QPointer rather than the raw pointer, because the window is expected to be gone after
    // closing and Settle.
    QPointer<PrefsWindow> prefs = Globals::gPrefsWindow.data();
    ASSERT_FALSE(prefs.isNull());
    EXPECT_TRUE(prefs->isVisible());
    Globals::ShowPrefsWindow();
    EXPECT_EQ(Globals::gPrefsWindow.data(), prefs.data());

    prefs->close();
    EXPECT_TRUE(Globals::gPrefsWindow.isNull());
    Settle();
    EXPECT_TRUE(prefs.isNull()); // never shown again once closed
    Globals::ShowPrefsWindow();
    ASSERT_FALSE(Globals::gPrefsWindow.isNull());
    EXPECT_TRUE(Globals::gPrefsWindow->isVisible());
    EXPECT_EQ(CountWindows("PrefsWindow"), 1);
}

TEST_F(ShellSingletons, WindowsTitlesAndSizes)
{
    App::Startup();
    // A negative tab on the first call still builds the finder window, so the title and size below
    // can be read.
    Globals::ShowGameFinderWindow(-1);
    Globals::ShowPrefsWindow();
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    EXPECT_EQ(finder->windowTitle(), QStringLiteral("Quintell Game Finder"));
    EXPECT_EQ(finder->centralWidget()->size(), QSize(450, 400));
    EXPECT_EQ(Globals::gPrefsWindow->windowTitle(), QStringLiteral("Quintell Preferences"));
    EXPECT_EQ(Globals::gPrefsWindow->centralWidget()->size(), QSize(354, 506));
    Globals::ShowHelpWindow();
    EXPECT_EQ(Globals::gHelpWindow->windowTitle(), QStringLiteral("Quintell Help"));
}

} // namespace

namespace {

// The table's card size shows as the check mark of the program's own View
// menu, through the play window.
TEST_F(ShellSingletons, TheTablesCardSizeIsMarkedInTheProgramsViewMenu)
{
    ASSERT_EQ(Open(), 0);
    Globals::ShowPlayWindow();
    ASSERT_NE(Globals::gTable, nullptr);
    Globals::gTable->NewGame(QStringLiteral("Free Cell"), 2024);
    // This is the size the game has set for the table, checked against the View menu below.
    const int size = Globals::gTable->mCardSize;
    ASSERT_TRUE(CardSizes::IsValid(size));
    // The codes run from kSmall to kLarge, and code minus kSmall indexes kCardSizeItems. Only the
    // item whose code equals the table's size may be checked.
    for (int code = CardSizes::kSmall; code <= CardSizes::kLarge; ++code) {
        const MenuItemName& item = MenuNames::kCardSizeItems[code - CardSizes::kSmall];
        EXPECT_EQ(MainMenuBar::Instance()->FindItem(item)->Checked(), code == size) << code;
    }
}

} // namespace
