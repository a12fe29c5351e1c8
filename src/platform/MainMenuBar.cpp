/*
 * Keeps one menu bar for the run. Instance builds it on first use through Constructor and arranges
 * for Release to destroy it when the application goes. Constructor builds six menus in order. Each
 * AddMenu appends a menu to the bar, and AddItem and AddSeparator append to the menu that Child
 * finds by name. So a menu must be added before its items, and FindItem can reach an item only
 * once it has been added.
 */
#include "platform/MainMenuBar.h"

#include "platform/AppleMenuItem.h"
#include "platform/PrefsMenuItem.h"
#include "platform/QuitMenuItem.h"
#include "platform/WebSite.h"

#include <QCoreApplication>

#include <memory>

namespace {

// A function-local static, created at the first call. The unique_ptr owns the bar.
std::unique_ptr<MainMenuBar>& Single()
{
    static std::unique_ptr<MainMenuBar> bar;
    return bar;
}

// The menus hold Qt widgets, which must go before the QApplication does.
void ReleaseWithApplication()
{
    // Resetting the pointer destroys the bar. A later Instance call builds a new one.
    MainMenuBar::Release();
}

// Each call makes a new, separate item, shared with the menu it is appended to.
std::shared_ptr<MenuItem> Plain()
{
    return std::make_shared<MenuItem>();
}

// The text every separator item is given.
const QString kSeparator = QStringLiteral("-");

} // namespace

MainMenuBar* MainMenuBar::Instance()
{
    std::unique_ptr<MainMenuBar>& single = Single();
    if (!single) {
        // The bar is filled before it is stored, so the static holds only a finished bar.
        auto bar = std::make_unique<MainMenuBar>();
        bar->Constructor();
        single = std::move(bar);
        // The routine is registered once per run. If no application exists at the first build,
        // registration is tried again at the next build after a Release.
        static bool routineAdded = false;
        if (!routineAdded && QCoreApplication::instance()) {
            qAddPostRoutine(ReleaseWithApplication);
            routineAdded = true;
        }
    }
    return single.get();
}

void MainMenuBar::Release()
{
    Single().reset();
}

void MainMenuBar::Constructor()
{
    // The menus appear on the bar in this call order, since each AddMenu appends.
    BuildGameMenu();
    BuildEditMenu();
    BuildViewMenu();
    BuildOnlineMenu();
    BuildWindowMenu();
    BuildHelpMenu();
}

void MainMenuBar::AddMenu(QLatin1StringView name, const QString& text, QChar accessKey)
{
    auto menu = Plain();
    menu->SetName(name);
    menu->SetAutoEnable(true);
    menu->SetText(text);
    menu->SetAccessKey(accessKey);
    // A menu itself carries no shortcut and is always auto-enabled.
    menu->SetKeyboardShortcut(QString());
    Append(menu);
}

void MainMenuBar::AddItem(std::shared_ptr<MenuItem> item, const MenuItemName& name, bool autoEnable,
                          const QString& text, QChar accessKey, const QString& shortcut)
{
    item->SetName(name.item);
    item->SetAutoEnable(autoEnable);
    item->SetText(text);
    item->SetAccessKey(accessKey);
    item->SetKeyboardShortcut(shortcut);
    // Child must find a menu of that name already added by AddMenu.
    Child(name.menu)->Append(std::move(item));
}

void MainMenuBar::AddSeparator(QLatin1StringView menu, const QString& name, std::shared_ptr<MenuItem> item)
{
    // With no item given, a plain one becomes the separator. Otherwise the given item, whatever
    // its subclass, is named and texted as a separator.
    if (!item)
        item = Plain();
    item->SetName(name);
    item->SetAutoEnable(true);
    item->SetText(kSeparator);
    Child(menu)->Append(std::move(item));
}

void MainMenuBar::BuildGameMenu()
{
    using namespace MenuNames;
    AddMenu(kGameMenu, QStringLiteral("Game"), u'G');
    AddItem(Plain(), kGameNew, true, QStringLiteral("New"), u'N', QStringLiteral("Cmd+N"));
    AddItem(Plain(), kGameRestart, true, QStringLiteral("Restart"), u'R', QStringLiteral("Cmd+R"));
    AddItem(Plain(), kGamePlayGameNumber, true, QStringLiteral("Play Deal Number\u2026"), u'D');
    AddSeparator(kGameMenu, QStringLiteral("UntitledItem"));
    AddItem(Plain(), kGameCloseWindow, true, QStringLiteral("Close Window"), u'C', QStringLiteral("Cmd+W"));
    // Preferences and Quit are given their own item subclasses rather than plain ones, though they
    // sit in the Game menu.
    AddItem(std::make_shared<PrefsMenuItem>(), kApplePreferences, true, QStringLiteral("Preferences\u2026"), u'e',
            QStringLiteral("Cmd+,"));
    AddItem(std::make_shared<QuitMenuItem>(), kFileQuit, true, QStringLiteral("Quit"), u'Q', QStringLiteral("Cmd+Q"));
}

void MainMenuBar::BuildEditMenu()
{
    using namespace MenuNames;
    AddMenu(kEditMenu, QStringLiteral("Edit"), u'E');
    // The access key is left empty here, while the text itself carries an ampersand. Like Auto
    // Play, it is added with auto-enable off.
    AddItem(Plain(), kEditUndo, false, QStringLiteral("&Undo"), QChar(), QStringLiteral("Cmd+Z"));
    AddSeparator(kEditMenu, QStringLiteral("UntitledMenu6"));
    AddItem(Plain(), kEditAutoPlay, false, QStringLiteral("Auto Play"), u'A', QStringLiteral("Cmd+A"));
}

void MainMenuBar::BuildViewMenu()
{
    using namespace MenuNames;
    AddMenu(kViewMenu, QStringLiteral("View"), u'V');
    AddItem(Plain(), kViewStatistics, true, QStringLiteral("Statistics"), u't');
    AddSeparator(kViewMenu, QStringLiteral("UntitledMenu4"));
    AddItem(Plain(), kViewSmallCards, true, QStringLiteral("Small Cards"), u'S', QStringLiteral("Cmd+1"));
    AddItem(Plain(), kViewMediumCards, true, QStringLiteral("Medium Cards"), u'M', QStringLiteral("Cmd+2"));
    AddItem(Plain(), kViewLargeCards, true, QStringLiteral("Large Cards"), u'L', QStringLiteral("Cmd+3"));
    // The card sizes: the one in use is marked; the others show no empty
    // box, whether or not they were marked before.
    for (const MenuItemName& size : kCardSizeItems)
        FindItem(size)->SetMarkOnlyWhenChecked(true);
}

void MainMenuBar::BuildOnlineMenu()
{
    using namespace MenuNames;
    AddMenu(kOnlineMenu, QStringLiteral("Online"), u'O');
    // The host is read once, when the menu is built.
    AddItem(Plain(), kOnlineVisitQuintell, true, QStringLiteral("Visit ") + WebSite::Host(), u'V');
    AddItem(Plain(), kOnlineCheckforUpdate, true, QStringLiteral("Check for Update\u2026"), u'C');
    AddSeparator(kOnlineMenu, QStringLiteral("UntitledItem"));
    AddItem(Plain(), kOnlineGetUpgradeNotices, true, QStringLiteral("Get Upgrade Notices\u2026"), u'G');
    AddItem(Plain(), kOnlineTellFriends, true, QStringLiteral("Tell Friends about Quintell\u2026"), u'T');
}

void MainMenuBar::BuildWindowMenu()
{
    using namespace MenuNames;
    AddMenu(kWindowMenu, QStringLiteral("Window"), u'W');
    AddItem(Plain(), kWindowMinimize, false, QStringLiteral("Minimize"), u'n', QStringLiteral("Cmd+M"));
    AddSeparator(kWindowMenu, QStringLiteral("UntitledMenu3"));
    AddItem(Plain(), kWindowBringAlltoFront, false, QStringLiteral("Bring All to Front"), u'B');
    AddItem(Plain(), kWindowResetAlltoDefaultPositions, true, QStringLiteral("Reset All to Default Positions"), u'R');
    AddSeparator(kWindowMenu, QStringLiteral("UntitledMenu2"));
    AddItem(Plain(), kWindowGameFinder, true, QStringLiteral("Game Finder"), u'G', QStringLiteral("Cmd+F"));
    // The game finder's entry: marked while the finder is the front window.
    FindItem(kWindowGameFinder)->SetMarkOnlyWhenChecked(true);
}

void MainMenuBar::BuildHelpMenu()
{
    using namespace MenuNames;
    AddMenu(kHelpMenu, QStringLiteral("Help"), u'H');
    AddItem(Plain(), kHelpQuintellHelp, true, QStringLiteral("Quintell Help"), u'H', QStringLiteral("Cmd+?"));
    // Game Rules is the one Help item added with auto-enable off.
    AddItem(Plain(), kHelpGameRules, false, QStringLiteral("Game Rules"), u'G', QStringLiteral("Cmd+Option ?"));
    AddItem(Plain(), kHelpQuickStartGuide, true, QStringLiteral("Quick Start Guide"), u'Q');
    AddSeparator(kHelpMenu, QStringLiteral("UntitledMenu1"));
    AddItem(Plain(), kHelpContactCorvane, true, QStringLiteral("Contact Corvane Support\u2026"), u'C');
    AddSeparator(kHelpMenu, QStringLiteral("UntitledItem"));
    AddItem(std::make_shared<AppleMenuItem>(), kAppleAboutQuintell, true, QStringLiteral("About Quintell"), u'A');
    // The bar's last separator is an AppleMenuItem, unlike every other separator, which is plain.
    AddSeparator(kHelpMenu, QStringLiteral("UntitledMenu0"), std::make_shared<AppleMenuItem>());
}
