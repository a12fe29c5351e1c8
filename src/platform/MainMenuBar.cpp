#include "platform/MainMenuBar.h"

#include "platform/AppleMenuItem.h"
#include "platform/PrefsMenuItem.h"
#include "platform/QuitMenuItem.h"
#include "platform/WebSite.h"

#include <QCoreApplication>

#include <memory>

namespace {

std::unique_ptr<MainMenuBar>& Single()
{
    static std::unique_ptr<MainMenuBar> bar;
    return bar;
}

// The menus hold Qt widgets, which must go before the QApplication does.
void ReleaseWithApplication()
{
    MainMenuBar::Release();
}

std::shared_ptr<MenuItem> Plain()
{
    return std::make_shared<MenuItem>();
}

const QString kSeparator = QStringLiteral("-");

} // namespace

MainMenuBar* MainMenuBar::Instance()
{
    std::unique_ptr<MainMenuBar>& single = Single();
    if (!single) {
        auto bar = std::make_unique<MainMenuBar>();
        bar->Constructor();
        single = std::move(bar);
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
    BuildGameMenu();
    BuildEditMenu();
    BuildViewMenu();
    BuildOnlineMenu();
    BuildWindowMenu();
    BuildHelpMenu();
}

void MainMenuBar::AddMenu(QLatin1StringView name, const QString& text)
{
    auto menu = Plain();
    menu->SetName(name);
    menu->SetAutoEnable(true);
    menu->SetText(text);
    menu->SetKeyboardShortcut(QString());
    Append(menu);
}

void MainMenuBar::AddItem(std::shared_ptr<MenuItem> item, const MenuItemName& name, bool autoEnable,
                          const QString& text, const QString& shortcut)
{
    item->SetName(name.item);
    item->SetAutoEnable(autoEnable);
    item->SetText(text);
    item->SetKeyboardShortcut(shortcut);
    Child(name.menu)->Append(std::move(item));
}

void MainMenuBar::AddSeparator(QLatin1StringView menu, const QString& name, std::shared_ptr<MenuItem> item)
{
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
    AddMenu(kGameMenu, QStringLiteral("Game"));
    AddItem(Plain(), kGameNew, true, QStringLiteral("New"), QStringLiteral("Cmd+N"));
    AddItem(Plain(), kGameRestart, true, QStringLiteral("Restart"), QStringLiteral("Cmd+R"));
    AddItem(Plain(), kGamePlayGameNumber, true, QStringLiteral("Play Deal Number\u2026"));
    AddSeparator(kGameMenu, QStringLiteral("UntitledItem"));
    AddItem(Plain(), kGameCloseWindow, true, QStringLiteral("Close Window"), QStringLiteral("Cmd+W"));
    AddItem(std::make_shared<PrefsMenuItem>(), kApplePreferences, true, QStringLiteral("Preferences\u2026"),
            QStringLiteral("Cmd+,"));
    AddItem(std::make_shared<QuitMenuItem>(), kFileQuit, true, QStringLiteral("Quit"), QStringLiteral("Cmd+Q"));
}

void MainMenuBar::BuildEditMenu()
{
    using namespace MenuNames;
    AddMenu(kEditMenu, QStringLiteral("Edit"));
    AddItem(Plain(), kEditUndo, false, QStringLiteral("&Undo"), QStringLiteral("Cmd+Z"));
    AddSeparator(kEditMenu, QStringLiteral("UntitledMenu6"));
    AddItem(Plain(), kEditAutoPlay, false, QStringLiteral("Auto Play"), QStringLiteral("Cmd+A"));
}

void MainMenuBar::BuildViewMenu()
{
    using namespace MenuNames;
    AddMenu(kViewMenu, QStringLiteral("View"));
    AddItem(Plain(), kViewStatistics, true, QStringLiteral("Statistics"));
    AddSeparator(kViewMenu, QStringLiteral("UntitledMenu4"));
    AddItem(Plain(), kViewSmallCards, true, QStringLiteral("Small Cards"), QStringLiteral("Cmd+1"));
    AddItem(Plain(), kViewMediumCards, true, QStringLiteral("Medium Cards"), QStringLiteral("Cmd+2"));
    AddItem(Plain(), kViewLargeCards, true, QStringLiteral("Large Cards"), QStringLiteral("Cmd+3"));
    // The card sizes: the one in use is marked; the others show no empty
    // box, whether or not they were marked before.
    for (const MenuItemName& size : kCardSizeItems)
        FindItem(size)->SetMarkOnlyWhenChecked(true);
}

void MainMenuBar::BuildOnlineMenu()
{
    using namespace MenuNames;
    AddMenu(kOnlineMenu, QStringLiteral("Online"));
    AddItem(Plain(), kOnlineVisitQuintell, true, QStringLiteral("Visit ") + WebSite::Host());
    AddItem(Plain(), kOnlineCheckforUpdate, true, QStringLiteral("Check for Update\u2026"));
    AddSeparator(kOnlineMenu, QStringLiteral("UntitledItem"));
    AddItem(Plain(), kOnlineGetUpgradeNotices, true, QStringLiteral("Get Upgrade Notices\u2026"));
    AddItem(Plain(), kOnlineTellFriends, true, QStringLiteral("Tell Friends about Quintell\u2026"));
}

void MainMenuBar::BuildWindowMenu()
{
    using namespace MenuNames;
    AddMenu(kWindowMenu, QStringLiteral("Window"));
    AddItem(Plain(), kWindowMinimize, false, QStringLiteral("Minimize"), QStringLiteral("Cmd+M"));
    AddSeparator(kWindowMenu, QStringLiteral("UntitledMenu3"));
    AddItem(Plain(), kWindowBringAlltoFront, false, QStringLiteral("Bring All to Front"));
    AddItem(Plain(), kWindowResetAlltoDefaultPositions, true, QStringLiteral("Reset All to Default Positions"));
    AddSeparator(kWindowMenu, QStringLiteral("UntitledMenu2"));
    AddItem(Plain(), kWindowGameFinder, true, QStringLiteral("Game Finder"), QStringLiteral("Cmd+F"));
    // The game finder's entry: marked while the finder is the front window.
    FindItem(kWindowGameFinder)->SetMarkOnlyWhenChecked(true);
}

void MainMenuBar::BuildHelpMenu()
{
    using namespace MenuNames;
    AddMenu(kHelpMenu, QStringLiteral("Help"));
    AddItem(Plain(), kHelpQuintellHelp, true, QStringLiteral("Quintell Help"), QStringLiteral("Cmd+?"));
    AddItem(Plain(), kHelpGameRules, false, QStringLiteral("Game Rules"), QStringLiteral("Cmd+Option ?"));
    AddItem(Plain(), kHelpQuickStartGuide, true, QStringLiteral("Quick Start Guide"));
    AddSeparator(kHelpMenu, QStringLiteral("UntitledMenu1"));
    AddItem(Plain(), kHelpContactCorvane, true, QStringLiteral("Contact Corvane Support\u2026"));
    AddSeparator(kHelpMenu, QStringLiteral("UntitledItem"));
    AddItem(std::make_shared<AppleMenuItem>(), kAppleAboutQuintell, true, QStringLiteral("About Quintell"));
    AddSeparator(kHelpMenu, QStringLiteral("UntitledMenu0"), std::make_shared<AppleMenuItem>());
}
