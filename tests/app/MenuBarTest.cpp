// The menu bar against its table: menus, items, texts, shortcuts, kinds and
// automatic enabling, in order; and how enabling and shortcuts behave.

#include "ShellTestSupport.h"

#include "platform/AppleMenuItem.h"
#include "platform/MenuTarget.h"
#include "platform/PrefsMenuItem.h"
#include "platform/QuitMenuItem.h"
#include "platform/WindowMenuItem.h"
#include "windows/aux/AboutQuintellWindow.h"
#include "windows/aux/HelpWindow.h"
#include "windows/aux/PrefsWindow.h"
#include "windows/aux/QuickStartWindow.h"
#include "windows/finder/GameFinderWindow.h"
#include "windows/play/PlayWindow.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>

namespace {

using ShellMenuBar = ShellTest::Fixture;

// Which kind of menu item a row stands for; KindOf reads it back from the real item.
enum class Kind { Plain, Prefs, Quit, AppleMenu };

// One expected item of a menu, in the bar's order: Text() and the action's text, the shortcut as
// the program writes it, and the keys that Qt ends up binding.
struct ItemRow
{
    const char* name;
    Kind kind;
    QString text;
    QString shown; // as Qt is given it, the access letter marked
    // The program's own shortcut text, such as "Cmd+N"; the last test shows how texts like this
    // turn into the keys below.
    const char* shortcut;
    // Expected AutoEnable(); the enabling tests show that an item with this off stays disabled
    // unless a window's Event_EnableMenuItems enables it.
    bool autoEnable;
    QList<QKeySequence> keys; // what Qt binds
};

// One expected menu of the bar: its name, its plain title, its title with the access letter
// marked, and its items in order.
struct MenuRow
{
    const char* name;
    const char* text;
    const char* shown;
    std::vector<ItemRow> items;
};

// Parses the portable form, in which "Ctrl" means the Control modifier; on macOS Qt maps it to
// Command.
QKeySequence K(const char* portable)
{
    return QKeySequence::fromString(QLatin1String(portable), QKeySequence::PortableText);
}

// Built once, on the first call; the order of menus and items, separators ("-") included, must be
// the bar's exact order. Some names repeat, such as "UntitledItem" in the Game, Online and Help
// menus.
const std::vector<MenuRow>& Table()
{
    // clang-format off
    static const std::vector<MenuRow> table = {
        {"GameMenu", "Game", "&Game",
         {{"GameNew", Kind::Plain, "New", "&New", "Cmd+N", true, {K("Ctrl+N")}},
          {"GameRestart", Kind::Plain, "Restart", "&Restart", "Cmd+R", true, {K("Ctrl+R")}},
          {"GamePlayGameNumber", Kind::Plain, QString::fromUtf8("Play Deal Number\u2026"), QString::fromUtf8("Play &Deal Number\u2026"), "", true, {}},
          {"UntitledItem", Kind::Plain, "-", "", "", true, {}},
          {"GameCloseWindow", Kind::Plain, "Close Window", "&Close Window", "Cmd+W", true, {K("Ctrl+W")}},
          {"ApplePreferences", Kind::Prefs, QString::fromUtf8("Preferences\u2026"), QString::fromUtf8("Pr&eferences\u2026"), "Cmd+,", true, {K("Ctrl+,")}},
          {"FileQuit", Kind::Quit, "Quit", "&Quit", "Cmd+Q", true, {K("Ctrl+Q")}}}},
        {"EditMenu", "Edit", "&Edit",
         {{"EditUndo", Kind::Plain, "&Undo", "&Undo", "Cmd+Z", false, {K("Ctrl+Z")}},
          {"UntitledMenu6", Kind::Plain, "-", "", "", true, {}},
          {"EditAutoPlay", Kind::Plain, "Auto Play", "&Auto Play", "Cmd+A", false, {K("Ctrl+A")}}}},
        {"ViewMenu", "View", "&View",
         {{"ViewStatistics", Kind::Plain, "Statistics", "S&tatistics", "", true, {}},
          {"UntitledMenu4", Kind::Plain, "-", "", "", true, {}},
          {"ViewSmallCards", Kind::Plain, "Small Cards", "&Small Cards", "Cmd+1", true, {K("Ctrl+1")}},
          {"ViewMediumCards", Kind::Plain, "Medium Cards", "&Medium Cards", "Cmd+2", true, {K("Ctrl+2")}},
          {"ViewLargeCards", Kind::Plain, "Large Cards", "&Large Cards", "Cmd+3", true, {K("Ctrl+3")}}}},
        {"OnlineMenu", "Online", "&Online",
         {{"OnlineVisitQuintell", Kind::Plain, "Visit quintell.example", "&Visit quintell.example", "", true, {}},
          {"OnlineCheckforUpdate", Kind::Plain, QString::fromUtf8("Check for Update\u2026"), QString::fromUtf8("&Check for Update\u2026"), "", true, {}},
          {"UntitledItem", Kind::Plain, "-", "", "", true, {}},
          {"OnlineGetUpgradeNotices", Kind::Plain, QString::fromUtf8("Get Upgrade Notices\u2026"), QString::fromUtf8("&Get Upgrade Notices\u2026"), "", true, {}},
          {"OnlineTellFriends", Kind::Plain, QString::fromUtf8("Tell Friends about Quintell\u2026"), QString::fromUtf8("&Tell Friends about Quintell\u2026"), "", true, {}}}},
        {"WindowMenu", "Window", "&Window",
         {{"WindowMinimize", Kind::Plain, "Minimize", "Mi&nimize", "Cmd+M", false, {K("Ctrl+M")}},
          {"UntitledMenu3", Kind::Plain, "-", "", "", true, {}},
          {"WindowBringAlltoFront", Kind::Plain, "Bring All to Front", "&Bring All to Front", "", false, {}},
          {"WindowResetAlltoDefaultPositions", Kind::Plain, "Reset All to Default Positions", "&Reset All to Default Positions", "", true, {}},
          {"UntitledMenu2", Kind::Plain, "-", "", "", true, {}},
          {"WindowGameFinder", Kind::Plain, "Game Finder", "&Game Finder", "Cmd+F", true, {K("Ctrl+F")}}}},
        {"HelpMenu", "Help", "&Help",
         {{"HelpQuintellHelp", Kind::Plain, "Quintell Help", "Quintell &Help", "Cmd+?", true, {K("Ctrl+?"), K("F1")}},
          {"HelpGameRules", Kind::Plain, "Game Rules", "&Game Rules", "Cmd+Option ?", false, {K("Ctrl+Alt+?"), K("Shift+F1")}},
          {"HelpQuickStartGuide", Kind::Plain, "Quick Start Guide", "&Quick Start Guide", "", true, {}},
          {"UntitledMenu1", Kind::Plain, "-", "", "", true, {}},
          {"HelpContactCorvane", Kind::Plain, QString::fromUtf8("Contact Corvane Support\u2026"), QString::fromUtf8("&Contact Corvane Support\u2026"), "", true, {}},
          {"UntitledItem", Kind::Plain, "-", "", "", true, {}},
          {"AppleAboutQuintell", Kind::AppleMenu, "About Quintell", "&About Quintell", "", true, {}},
          {"UntitledMenu0", Kind::AppleMenu, "-", "", "", true, {}}}},
    };
    // clang-format on
    return table;
}

// The casts are tried in this order and the first match decides; an item that is none of the three
// is Plain.
Kind KindOf(MenuItem* item)
{
    if (dynamic_cast<PrefsMenuItem*>(item))
        return Kind::Prefs;
    if (dynamic_cast<QuitMenuItem*>(item))
        return Kind::Quit;
    if (dynamic_cast<AppleMenuItem*>(item))
        return Kind::AppleMenu;
    return Kind::Plain;
}

TEST_F(ShellMenuBar, MatchesItsTable)
{
    MainMenuBar* bar = MainMenuBar::Instance();
    // A second call to Instance gives the same object.
    ASSERT_EQ(MainMenuBar::Instance(), bar); // built once
    ASSERT_EQ(bar->Count(), int(Table().size()));

    for (int m = 0; m < bar->Count(); ++m) {
        const MenuRow& expected = Table()[std::size_t(m)];
        MenuItem* menu = bar->Item(m);
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(menu->Name(), QLatin1String(expected.name));
        EXPECT_EQ(menu->Text(), QLatin1String(expected.text));
        // The menus themselves are always enabled automatically and have no shortcut of their own.
        EXPECT_TRUE(menu->AutoEnable());
        EXPECT_TRUE(menu->KeyboardShortcut().isEmpty());
        EXPECT_EQ(bar->Child(QLatin1String(expected.name)), menu);
        ASSERT_NE(menu->Menu(), nullptr);
        EXPECT_EQ(menu->Menu()->title(), QLatin1String(expected.shown));
        // Both the popup's title and the bar's action carry the marked access letter.
        EXPECT_EQ(menu->Action()->text(), QLatin1String(expected.shown));

        ASSERT_EQ(menu->Count(), int(expected.items.size()));
        for (int i = 0; i < menu->Count(); ++i) {
            const ItemRow& row = expected.items[std::size_t(i)];
            MenuItem* item = menu->Item(i);
            SCOPED_TRACE(row.name);
            EXPECT_EQ(item->Name(), QLatin1String(row.name));
            EXPECT_EQ(item->Text(), row.text);
            EXPECT_EQ(item->Action()->text(), row.shown);
            EXPECT_EQ(item->KeyboardShortcut(), QLatin1String(row.shortcut));
            EXPECT_EQ(item->AutoEnable(), row.autoEnable);
            EXPECT_EQ(KindOf(item), row.kind);
            EXPECT_EQ(item->Action()->shortcuts(), row.keys);
            // An item is a separator exactly when its text is "-", and its QAction agrees.
            EXPECT_EQ(item->IsSeparator(), row.text == QLatin1String("-"));
            EXPECT_EQ(item->Action()->isSeparator(), item->IsSeparator());
            EXPECT_FALSE(item->Checked());
            // In the shared popup, in this place.
            EXPECT_EQ(menu->Menu()->actions().value(i), item->Action());
        }
    }
    // A name no child bears gives nothing; a shared name gives the first.
    EXPECT_EQ(bar->Child("NoSuchMenu"), nullptr);
    // The Game and Online menus also have an "UntitledItem", but asking within HelpMenu gives the
    // Help menu's own, at index 5.
    EXPECT_EQ(bar->FindItem("GameMenu", "NoSuchItem"), nullptr);
    EXPECT_EQ(bar->FindItem("HelpMenu", "UntitledItem"), bar->Child("HelpMenu")->Item(5));
}

// Every name the program finds items by is an item of the bar, in the menu
// it names; and every item of the bar but the separators has its name.
TEST_F(ShellMenuBar, EveryItemNameIsAnItemOfTheBar)
{
    MainMenuBar* bar = MainMenuBar::Instance();
    QStringList named;
    // Each name in the program's list must be found in the menu that the name gives.
    for (const MenuItemName& name : MenuNames::kAllItems) {
        SCOPED_TRACE(QString(name.item).toStdString());
        MenuItem* item = bar->FindItem(name);
        ASSERT_NE(item, nullptr) << "no item of that name in " << QString(name.menu).toStdString();
        EXPECT_EQ(item->Parent(), bar->Child(name.menu));
        EXPECT_FALSE(item->IsSeparator());
        named << name.item;
    }
    // A name that appears twice makes the set smaller than the list.
    EXPECT_EQ(named.size(), QSet<QString>(named.cbegin(), named.cend()).size()) << "a name twice";

    QStringList items;
    for (int m = 0; m < bar->Count(); ++m)
        for (int i = 0; i < bar->Item(m)->Count(); ++i)
            if (!bar->Item(m)->Item(i)->IsSeparator())
                items << bar->Item(m)->Item(i)->Name();
    // The lists are compared as lists, so the order counts and not just the membership.
    EXPECT_EQ(items, named); // all of them, in the bar's order

    // The card-size items, small to large.
    ASSERT_EQ(std::size(MenuNames::kCardSizeItems), 3u);
    EXPECT_EQ(bar->FindItem(MenuNames::kCardSizeItems[0])->Text(), QStringLiteral("Small Cards"));
    EXPECT_EQ(bar->FindItem(MenuNames::kCardSizeItems[1])->Text(), QStringLiteral("Medium Cards"));
    EXPECT_EQ(bar->FindItem(MenuNames::kCardSizeItems[2])->Text(), QStringLiteral("Large Cards"));
}

// Every handler the application and each window register is for an item of
// the bar (a misspelt one would never run), and the check finds one that is
// not.
TEST_F(ShellMenuBar, EveryHandlerIsForAnItemOfTheBar)
{
    // Each window is opened first so that it exists and has registered its handlers before they
    // are checked.
    ASSERT_EQ(Open(), 0);
    Globals::ShowHelpWindow();
    Globals::ShowPrefsWindow();
    Globals::ShowPlayWindow();
    MainMenuBar* bar = MainMenuBar::Instance();
    const std::vector<std::pair<const char*, MenuTarget*>> targets = {
        {"application", App::Instance()},
        {"game finder", Globals::GameFinderWindowObject()},
        {"help window", Globals::gHelpWindow.data()},
        {"preferences window", Globals::gPrefsWindow.data()},
        {"about window", AboutQuintellWindow::Instance()},
        {"quick start window", QuickStartWindow::Instance()},
        {"play window", Globals::PlayWindowObject()},
    };
    for (const auto& [what, target] : targets) {
        SCOPED_TRACE(what);
        ASSERT_NE(target, nullptr);
        EXPECT_FALSE(target->MenuHandlerItems().empty());
        // Any name that HandlersWithoutItem returns is a handler the bar has no item for, and it
        // is reported as a failure.
        for (const MenuItemName& name : bar->HandlersWithoutItem(*target))
            ADD_FAILURE() << "a handler for " << QString(name.menu).toStdString() << " / "
                          << QString(name.item).toStdString() << ", which the bar does not have";
        for (const MenuItemName& name : target->MenuHandlerItems())
            EXPECT_TRUE(target->HasMenuHandler(name.item)) << QString(name.item).toStdString();
    }

    // Three handlers: an item name that is misspelt, a real item filed under the wrong menu, and a
    // correct one. Only the first two should be reported, and sorting makes the comparison
    // independent of the order they come back in.
    MenuTarget misspelt;
    misspelt.AddMenuHandler(MenuItemName{MenuNames::kGameMenu, QLatin1StringView("GameNwe")}, [] { return false; });
    misspelt.AddMenuHandler(MenuItemName{MenuNames::kEditMenu, QLatin1StringView("GameNew")}, [] { return false; });
    misspelt.AddMenuHandler(MenuNames::kGameRestart, [] { return false; });
    const std::vector<MenuItemName> without = bar->HandlersWithoutItem(misspelt);
    QStringList names;
    for (const MenuItemName& name : without)
        names << QString(name.menu) + QLatin1Char('/') + QString(name.item);
    names.sort();
    EXPECT_EQ(names, QStringList({"EditMenu/GameNew", "GameMenu/GameNwe"}));
}

// Two windows get menu bars of their own, but the same QAction objects, so a change to the shared
// menus shows on every window.
TEST_F(ShellMenuBar, EveryWindowShowsTheSameMenus)
{
    QMainWindow first, second;
    MainMenuBar::Instance()->InstallOn(&first);
    MainMenuBar::Instance()->InstallOn(&second);
    ASSERT_NE(first.menuBar(), second.menuBar());
    EXPECT_EQ(first.menuBar()->actions(), second.menuBar()->actions());
    EXPECT_EQ(first.menuBar()->actions().size(), 6);

    MenuItem* small = MainMenuBar::Instance()->FindItem("ViewMenu", "ViewSmallCards");
    small->SetChecked(true);
    // Menu 2 is View, and its item 2 is Small Cards (after Statistics and a separator); checking
    // it once shows the mark on both bars.
    EXPECT_TRUE(first.menuBar()->actions().at(2)->menu()->actions().at(2)->isChecked());
    EXPECT_TRUE(second.menuBar()->actions().at(2)->menu()->actions().at(2)->isChecked());
}

// A window that handles a few commands and disables one of them itself.
class CommandWindow : public QMainWindow, public MenuTarget
{
public:
    // Installs the shared bar and adds a handler for four commands, each of which only counts how
    // often it ran.
    CommandWindow()
    {
        MainMenuBar::Instance()->InstallOn(this);
        AddMenuHandler(MenuNames::kGameNew, [this] {
            ++mNew;
            return false;
        });
        AddMenuHandler(MenuNames::kGameRestart, [this] {
            ++mRestart;
            return false;
        });
        AddMenuHandler(MenuNames::kHelpGameRules, [this] {
            ++mRules;
            return false;
        });
        AddMenuHandler(MenuNames::kViewSmallCards, [this] {
            ++mSmall;
            return false;
        });
    }
    // Called when the bar refreshes its enabling; it counts the calls, enables Restart unless the
    // flag says otherwise, and always enables Game Rules, whose automatic enabling is off.
    void Event_EnableMenuItems() override
    {
        ++mEnablings;
        MainMenuBar::Instance()->FindItem("GameMenu", "GameRestart")->SetEnabled(!mRestartDisabled);
        MainMenuBar::Instance()->FindItem("HelpMenu", "HelpGameRules")->SetEnabled(true);
    }
    // How many times each command ran, and how many times enabling was asked for.
    int mNew = 0, mRestart = 0, mRules = 0, mSmall = 0, mEnablings = 0;
    bool mRestartDisabled = false;
};

// When the activation fails, the ASSERT leaves only this helper, and the calling test goes on.
void ShowAndActivate(QWidget* window)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

TEST_F(ShellMenuBar, EnablingFollowsTheFrontWindowAndItsOwnDisablingWins)
{
    App::Startup();
    MainMenuBar* bar = MainMenuBar::Instance();
    CommandWindow window;
    ShowAndActivate(&window);
    // The flag is set before Refresh, so the refresh sees Restart as disabled.
    window.mRestartDisabled = true;

    bar->Refresh();
    EXPECT_TRUE(bar->FindItem("GameMenu", "GameNew")->Enabled());                 // window's handler
    EXPECT_FALSE(bar->FindItem("GameMenu", "GameRestart")->Enabled());            // the window disabled it
    EXPECT_TRUE(bar->FindItem("HelpMenu", "HelpGameRules")->Enabled());           // auto-enable off, window enables
    EXPECT_FALSE(bar->FindItem("GameMenu", "GameCloseWindow")->Enabled());        // nobody handles it
    EXPECT_FALSE(bar->FindItem("EditMenu", "EditUndo")->Enabled());               // auto-enable off
    EXPECT_TRUE(bar->FindItem("GameMenu", "ApplePreferences")->Enabled());        // own action
    EXPECT_TRUE(bar->FindItem("GameMenu", "FileQuit")->Enabled());                // own action
    EXPECT_TRUE(bar->FindItem("HelpMenu", "HelpQuintellHelp")->Enabled());        // application's handler
    EXPECT_TRUE(bar->FindItem("WindowMenu", "WindowBringAlltoFront")->Enabled()); // a window is visible

    // A disabled item's shortcut does nothing; an enabled one reaches the
    // front window's handler.
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(window.mRestart, 0);
    window.mRestartDisabled = false;
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(window.mRestart, 1);
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(window.mNew, 1);
    QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(window.mSmall, 1);
    // Both keys bound to Game Rules reach its handler, so the count goes to 1 and then to 2.
    QTest::keyClick(&window, Qt::Key_Question, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(window.mRules, 1);
    QTest::keyClick(&window, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(window.mRules, 2);

    // Opening a menu refreshes it first.
    const int before = window.mEnablings;
    // Emitting the signal directly stands in for opening the menu, without a popup being shown.
    emit bar->Child("GameMenu")->Menu()->aboutToShow();
    EXPECT_EQ(window.mEnablings, before + 1);
}

TEST_F(ShellMenuBar, WithTheHelpWindowInFrontNewIsDisabledAndCloseWindowEnabled)
{
    App::Startup();
    Globals::ShowHelpWindow();
    ShowAndActivate(Globals::gHelpWindow);
    MainMenuBar* bar = MainMenuBar::Instance();
    bar->Refresh();
    EXPECT_FALSE(bar->FindItem("GameMenu", "GameNew")->Enabled());
    EXPECT_TRUE(bar->FindItem("GameMenu", "GameCloseWindow")->Enabled());
    // The help window enables Close Window but not Minimize, whereas the finder further below
    // enables Minimize.
    EXPECT_FALSE(bar->FindItem("WindowMenu", "WindowMinimize")->Enabled());

    // Ctrl+W closes it, through its own handler.
    QTest::keyClick(Globals::gHelpWindow, Qt::Key_W, Qt::ControlModifier);
    // A null guard means that closing the window also destroyed it.
    EXPECT_TRUE(Globals::gHelpWindow.isNull());
}

// Each key gets a fresh fixture, since the first key's run leaves a help window open.
TEST_F(ShellMenuBar, HelpKeysReachTheApplicationsHelpCommand)
{
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Question, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                         std::pair{Qt::Key_F1, Qt::KeyboardModifiers(Qt::NoModifier)}}) {
        TearDown();
        SetUp();
        App::Startup();
        // CommandWindow has no handler for help, so the window being open shows that the key
        // reaches the application's command.
        CommandWindow window;
        ShowAndActivate(&window);
        QTest::keyClick(&window, key, modifiers);
        EXPECT_FALSE(Globals::gHelpWindow.isNull()) << "key " << key;
    }
}

// Tab 1 is the statistics tab, so Statistics starts disabled; choosing Game Rules moves the finder
// to tab 0, which reverses the two items, and choosing Game Rules again then returns false.
TEST_F(ShellMenuBar, TheFinderDisablesTheCommandOfTheTabItShows)
{
    App::Startup();
    Globals::ShowGameFinderWindow(1);
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    ShowAndActivate(finder);
    MainMenuBar* bar = MainMenuBar::Instance();

    bar->Refresh();
    EXPECT_FALSE(bar->FindItem("ViewMenu", "ViewStatistics")->Enabled());
    EXPECT_TRUE(bar->FindItem("HelpMenu", "HelpGameRules")->Enabled());
    EXPECT_TRUE(bar->FindItem("WindowMenu", "WindowMinimize")->Enabled());

    EXPECT_TRUE(bar->Choose(bar->FindItem("HelpMenu", "HelpGameRules")));
    EXPECT_EQ(finder->SelectedTab(), 0);
    bar->Refresh();
    EXPECT_TRUE(bar->FindItem("ViewMenu", "ViewStatistics")->Enabled());
    EXPECT_FALSE(bar->FindItem("HelpMenu", "HelpGameRules")->Enabled());
    EXPECT_FALSE(bar->Choose(bar->FindItem("HelpMenu", "HelpGameRules")));
}

TEST_F(ShellMenuBar, WithNoWindowOnlyTheApplicationsCommandsAreEnabled)
{
    App::Startup();
    MainMenuBar* bar = MainMenuBar::Instance();
    bar->Refresh();
    EXPECT_FALSE(bar->FindItem("GameMenu", "GameNew")->Enabled());
    EXPECT_FALSE(bar->FindItem("WindowMenu", "WindowBringAlltoFront")->Enabled());
    EXPECT_TRUE(bar->FindItem("WindowMenu", "WindowGameFinder")->Enabled());
    EXPECT_TRUE(bar->FindItem("OnlineMenu", "OnlineTellFriends")->Enabled());
}

// The windows start hidden; a window that is only minimised does not enable the item, but one
// visible window does, until that window is hidden again.
TEST_F(ShellMenuBar, BringAllToFrontNeedsAVisibleWindowThatIsNotMinimised)
{
    App::Startup();
    MainMenuBar* bar = MainMenuBar::Instance();
    MenuItem* item = bar->FindItem("WindowMenu", "WindowBringAlltoFront");
    QMainWindow a, b;
    bar->Refresh();
    EXPECT_FALSE(item->Enabled()); // none shown

    a.showMinimized();
    Settle();
    bar->Refresh();
    EXPECT_FALSE(item->Enabled()); // only a minimised one

    b.show();
    bar->Refresh();
    EXPECT_TRUE(item->Enabled());
    b.hide();
    bar->Refresh();
    EXPECT_FALSE(item->Enabled());
}

TEST_F(ShellMenuBar, CheckMarksAreTheProgramsAlone)
{
    // Choosing a checked item leaves its mark as the program set it.
    MainMenuBar* bar = MainMenuBar::Instance();
    MenuItem* medium = bar->FindItem("ViewMenu", "ViewMediumCards");
    // The check mark is set by the program, and triggering the action afterwards, in either state,
    // leaves the mark unchanged.
    medium->SetChecked(true);
    medium->Action()->trigger();
    EXPECT_TRUE(medium->Checked());
    medium->SetChecked(false);
    medium->Action()->trigger();
    EXPECT_FALSE(medium->Checked());
}

// Each menu and item has an access letter, as the desktop's menus have:
// the menus' letters are the bar's own, and each item's is its menu's own.
// The texts read the same: only a letter is underlined.
TEST_F(ShellMenuBar, EveryMenuAndItemHasAnAccessLetterOfItsOwn)
{
    // Removes each "&" that is not followed by another "&", so "&&" becomes "&". For example,
    // "Pr&eferences…" becomes "Preferences…" and "R&D && more" becomes "RD & more".
    const auto unmarked = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("&(?!&)"))); };
    MainMenuBar* bar = MainMenuBar::Instance();
    QSet<QKeySequence> menuLetters;
    for (int m = 0; m < bar->Count(); ++m) {
        MenuItem* menu = bar->Item(m);
        SCOPED_TRACE(menu->Text().toStdString());
        // mnemonic gives Alt plus the marked letter, or an empty sequence when no letter is
        // marked.
        const QKeySequence letter = QKeySequence::mnemonic(menu->Action()->text());
        EXPECT_FALSE(letter.isEmpty()) << "no access letter";
        EXPECT_FALSE(menuLetters.contains(letter)) << "the letter of another menu";
        menuLetters.insert(letter);
        EXPECT_EQ(unmarked(menu->Action()->text()), unmarked(menu->Text()));

        QSet<QKeySequence> itemLetters;
        for (int i = 0; i < menu->Count(); ++i) {
            MenuItem* item = menu->Item(i);
            // Separators have no text, so they have no letter and are skipped.
            if (item->IsSeparator())
                continue;
            SCOPED_TRACE(item->Text().toStdString());
            const QKeySequence itemLetter = QKeySequence::mnemonic(item->Action()->text());
            EXPECT_FALSE(itemLetter.isEmpty()) << "no access letter";
            EXPECT_FALSE(itemLetters.contains(itemLetter)) << "the letter of another item of the menu";
            itemLetters.insert(itemLetter);
            EXPECT_EQ(unmarked(item->Action()->text()), unmarked(item->Text()));
        }
    }
    // Six menus with six different letters.
    EXPECT_EQ(menuLetters.size(), 6);
}

// A window's entry in the Window menu shows its title as it is: no access
// letter, and an "&" of the title an "&".
TEST_F(ShellMenuBar, AWindowEntryShowsItsTitleWithoutAnAccessLetter)
{
    QMainWindow window;
    for (const QString& title :
         {QStringLiteral("Fish & Chips"), QStringLiteral("Spider - Deal #123"), QStringLiteral("R&D && more")}) {
        SCOPED_TRACE(title.toStdString());
        WindowMenuItem entry(&window);
        entry.SetText(title);
        EXPECT_EQ(entry.Text(), title);
        EXPECT_TRUE(QKeySequence::mnemonic(entry.Action()->text()).isEmpty());
        // Each "&" is doubled so that Qt shows it as itself: "R&D && more" becomes "R&&D &&&&
        // more", which has no access letter.
        EXPECT_EQ(entry.Action()->text(), QString(title).replace(QStringLiteral("&"), QStringLiteral("&&")));
    }
}

// Alt and a menu's letter opens that menu on every window's bar, and the
// Escape that closes it gives the keyboard back to the window; in the open
// menu an item's letter chooses it.
TEST_F(ShellMenuBar, AltAndALetterOpenTheMenusOnEveryWindow)
{
    ASSERT_EQ(Open(), 0);
    Globals::ShowPlayWindow();
    Globals::gTable->NewGame(QStringLiteral("Klondike Deal 1"), 4);
    Globals::ShowHelpWindow();
    Globals::ShowPrefsWindow();
    MainMenuBar* bar = MainMenuBar::Instance();
    const std::vector<std::pair<const char*, QWidget*>> windows = {
        {"game finder", Globals::GameFinderWindowObject()}, {"play window", Globals::PlayWindowObject()},
        {"help window", Globals::gHelpWindow.data()},       {"preferences window", Globals::gPrefsWindow.data()},
        {"about window", AboutQuintellWindow::Instance()},  {"quick start window", QuickStartWindow::Instance()},
    };
    // The letters are the ones marked in the menus' titles in the table.
    const std::pair<Qt::Key, QLatin1StringView> menus[] = {
        {Qt::Key_G, MenuNames::kGameMenu},   {Qt::Key_E, MenuNames::kEditMenu},   {Qt::Key_V, MenuNames::kViewMenu},
        {Qt::Key_O, MenuNames::kOnlineMenu}, {Qt::Key_W, MenuNames::kWindowMenu}, {Qt::Key_H, MenuNames::kHelpMenu},
    };
    for (const auto& [what, window] : windows) {
        SCOPED_TRACE(what);
        ASSERT_NE(window, nullptr);
        ShowAndActivate(window);
        for (const auto& [key, menu] : menus) {
            SCOPED_TRACE(QString(menu).toStdString());
            // The key is sent through the QWindow, so that the menu bar's own handling of Alt and
            // a letter is what opens the menu.
            QTest::keyClick(window->windowHandle(), key, Qt::AltModifier);
            Settle();
            QWidget* open = QApplication::activePopupWidget();
            EXPECT_EQ(open, bar->Child(menu)->Menu());
            if (open) {
                QTest::keyClick(open->windowHandle(), Qt::Key_Escape);
                Settle();
            }
            // The Escape that closes the menu leaves the bar too: the
            // keyboard is back with the window, no title highlighted.
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            // Checks that neither the menu bar nor a highlighted title kept hold of the keyboard
            // after the Escape.
            EXPECT_FALSE(QApplication::focusWidget() && QApplication::focusWidget()->inherits("QMenuBar"))
                << "the menu bar kept the keyboard";
            const QMenuBar* shown = window->findChild<QMenuBar*>();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->activeAction(), nullptr) << "a title of the menu bar is still highlighted";
        }
    }

    // In the finder: Alt+V, then T, shows the statistics.
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    ShowAndActivate(finder);
    // On tab 0 the Statistics item is enabled, so T, its marked letter in "S&tatistics", can
    // choose it.
    finder->SetTab(0);
    QTest::keyClick(finder->windowHandle(), Qt::Key_V, Qt::AltModifier);
    Settle();
    ASSERT_EQ(QApplication::activePopupWidget(), bar->Child(MenuNames::kViewMenu)->Menu());
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_T);
    Settle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(finder->SelectedTab(), 1);

    // And Alt+H, then A, shows the about box.
    AboutQuintellWindow::Instance()->close();
    Settle();
    QTest::keyClick(finder->windowHandle(), Qt::Key_H, Qt::AltModifier);
    Settle();
    ASSERT_EQ(QApplication::activePopupWidget(), bar->Child(MenuNames::kHelpMenu)->Menu());
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_A);
    Settle();
    QWidget* about = nullptr;
    // Looks through every top-level window for a visible about box, rather than relying on the
    // active window.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<AboutQuintellWindow*>(top) && top->isVisible())
            about = top;
    EXPECT_NE(about, nullptr);
}

TEST_F(ShellMenuBar, ShortcutTextsBecomeKeys)
{
    const struct
    {
        const char* text;
        QList<QKeySequence> keys;
    } cases[] = {
        {"", {}},
        {"Cmd+N", {K("Ctrl+N")}},
        {"Cmd+,", {K("Ctrl+,")}},
        {"Cmd+?", {K("Ctrl+?"), K("F1")}},
        {"Cmd+Option ?", {K("Ctrl+Alt+?"), K("Shift+F1")}},
        {"Cmd+Option+Shift+K", {K("Ctrl+Alt+Shift+K")}},
        {"Hyper+K", {}}, // unknown modifiers bind nothing
    };
    // Empty text binds nothing, "Cmd+?" and "Cmd+Option ?" each bind a function key as well, and a
    // text with modifiers KeySequences does not know binds nothing.
    for (const auto& c : cases)
        EXPECT_EQ(MenuItem::KeySequences(QLatin1String(c.text)), c.keys) << c.text;
}

} // namespace
