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

void MainMenuBar::AddMenu(const QString& name, const QString& text)
{
    auto menu = Plain();
    menu->SetName(name);
    menu->SetAutoEnable(true);
    menu->SetText(text);
    menu->SetKeyboardShortcut(QString());
    Append(menu);
}

void MainMenuBar::AddItem(const QString& menuName, std::shared_ptr<MenuItem> item, const QString& name,
                          bool autoEnable, const QString& text, const QString& shortcut)
{
    item->SetName(name);
    item->SetAutoEnable(autoEnable);
    item->SetText(text);
    if (!item->IsSeparator())
        item->SetKeyboardShortcut(shortcut);
    Child(menuName)->Append(std::move(item));
}

void MainMenuBar::BuildGameMenu()
{
    const QString m = QStringLiteral("GameMenu");
    AddMenu(m, QStringLiteral("Game"));
    AddItem(m, Plain(), QStringLiteral("GameNew"), true, QStringLiteral("New"), QStringLiteral("Cmd+N"));
    AddItem(m, Plain(), QStringLiteral("GameRestart"), true, QStringLiteral("Restart"), QStringLiteral("Cmd+R"));
    AddItem(m, Plain(), QStringLiteral("GamePlayGameNumber"), true, QStringLiteral("Play Deal Number\u2026"));
    AddItem(m, Plain(), QStringLiteral("UntitledItem"), true, kSeparator);
    AddItem(m, Plain(), QStringLiteral("GameCloseWindow"), true, QStringLiteral("Close Window"),
            QStringLiteral("Cmd+W"));
    AddItem(m, std::make_shared<PrefsMenuItem>(), QStringLiteral("ApplePreferences"), true,
            QStringLiteral("Preferences\u2026"), QStringLiteral("Cmd+,"));
    AddItem(m, std::make_shared<QuitMenuItem>(), QStringLiteral("FileQuit"), true, QStringLiteral("Quit"),
            QStringLiteral("Cmd+Q"));
}

void MainMenuBar::BuildEditMenu()
{
    const QString m = QStringLiteral("EditMenu");
    AddMenu(m, QStringLiteral("Edit"));
    AddItem(m, Plain(), QStringLiteral("EditUndo"), false, QStringLiteral("&Undo"), QStringLiteral("Cmd+Z"));
    AddItem(m, Plain(), QStringLiteral("UntitledMenu6"), true, kSeparator);
    AddItem(m, Plain(), QStringLiteral("EditAutoPlay"), false, QStringLiteral("Auto Play"), QStringLiteral("Cmd+A"));
}

void MainMenuBar::BuildViewMenu()
{
    const QString m = QStringLiteral("ViewMenu");
    AddMenu(m, QStringLiteral("View"));
    AddItem(m, Plain(), QStringLiteral("ViewStatistics"), true, QStringLiteral("Statistics"));
    AddItem(m, Plain(), QStringLiteral("UntitledMenu4"), true, kSeparator);
    AddItem(m, Plain(), QStringLiteral("ViewSmallCards"), true, QStringLiteral("Small Cards"), QStringLiteral("Cmd+1"));
    AddItem(m, Plain(), QStringLiteral("ViewMediumCards"), true, QStringLiteral("Medium Cards"),
            QStringLiteral("Cmd+2"));
    AddItem(m, Plain(), QStringLiteral("ViewLargeCards"), true, QStringLiteral("Large Cards"), QStringLiteral("Cmd+3"));
}

void MainMenuBar::BuildOnlineMenu()
{
    const QString m = QStringLiteral("OnlineMenu");
    AddMenu(m, QStringLiteral("Online"));
    AddItem(m, Plain(), QStringLiteral("OnlineVisitQuintell"), true, QStringLiteral("Visit ") + WebSite::Host());
    AddItem(m, Plain(), QStringLiteral("OnlineCheckforUpdate"), true, QStringLiteral("Check for Update\u2026"));
    AddItem(m, Plain(), QStringLiteral("UntitledItem"), true, kSeparator);
    AddItem(m, Plain(), QStringLiteral("OnlineGetUpgradeNotices"), true, QStringLiteral("Get Upgrade Notices\u2026"));
    AddItem(m, Plain(), QStringLiteral("OnlineTellFriends"), true, QStringLiteral("Tell Friends about Quintell\u2026"));
}

void MainMenuBar::BuildWindowMenu()
{
    const QString m = QStringLiteral("WindowMenu");
    AddMenu(m, QStringLiteral("Window"));
    AddItem(m, Plain(), QStringLiteral("WindowMinimize"), false, QStringLiteral("Minimize"), QStringLiteral("Cmd+M"));
    AddItem(m, Plain(), QStringLiteral("UntitledMenu3"), true, kSeparator);
    AddItem(m, Plain(), QStringLiteral("WindowBringAlltoFront"), false, QStringLiteral("Bring All to Front"));
    AddItem(m, Plain(), QStringLiteral("WindowResetAlltoDefaultPositions"), true,
            QStringLiteral("Reset All to Default Positions"));
    AddItem(m, Plain(), QStringLiteral("UntitledMenu2"), true, kSeparator);
    AddItem(m, Plain(), QStringLiteral("WindowGameFinder"), true, QStringLiteral("Game Finder"), QStringLiteral("Cmd+F"));
    // The game finder's entry: marked while the finder is the front window.
    Child(m)->Child(QStringLiteral("WindowGameFinder"))->SetMarkOnlyWhenChecked(true);
}

void MainMenuBar::BuildHelpMenu()
{
    const QString m = QStringLiteral("HelpMenu");
    AddMenu(m, QStringLiteral("Help"));
    AddItem(m, Plain(), QStringLiteral("HelpQuintellHelp"), true, QStringLiteral("Quintell Help"),
            QStringLiteral("Cmd+?"));
    AddItem(m, Plain(), QStringLiteral("HelpGameRules"), false, QStringLiteral("Game Rules"),
            QStringLiteral("Cmd+Option ?"));
    AddItem(m, Plain(), QStringLiteral("HelpQuickStartGuide"), true, QStringLiteral("Quick Start Guide"));
    AddItem(m, Plain(), QStringLiteral("UntitledMenu1"), true, kSeparator);
    AddItem(m, Plain(), QStringLiteral("HelpContactCorvane"), true, QStringLiteral("Contact Corvane Support\u2026"));
    AddItem(m, Plain(), QStringLiteral("UntitledItem"), true, kSeparator);
    AddItem(m, std::make_shared<AppleMenuItem>(), QStringLiteral("AppleAboutQuintell"), true,
            QStringLiteral("About Quintell"));
    AddItem(m, std::make_shared<AppleMenuItem>(), QStringLiteral("UntitledMenu0"), true, kSeparator);
}
