#pragma once

#include "platform/MenuBar.h"

// The program's single menu bar: Game, Edit, View, Online, Window and Help,
// shown on every top-level window. Anything that changes an item finds it
// through the bar by its name in platform/MenuNames.h:
//
//     MainMenuBar::Instance()->SetItemChecked(MenuNames::kViewSmallCards, true);
//     MainMenuBar::Instance()->SetItemEnabled(MenuNames::kEditUndo, false);
//
// A window shows the bar with MainMenuBar::Instance()->InstallOn(this), and
// registers its commands with MenuTarget::AddMenuHandler(MenuNames::k..., ...).
class MainMenuBar : public MenuBar
{
public:
    // The single bar, built on the first call.
    static MainMenuBar* Instance();
    // Drops the bar at the end of the run (also done when the QApplication
    // goes away). A later Instance() builds a new one.
    static void Release();

    // Runs the six builders, in menu order.
    void Constructor();

    void BuildGameMenu();
    void BuildEditMenu();
    void BuildViewMenu();
    void BuildOnlineMenu();
    void BuildWindowMenu();
    void BuildHelpMenu();

private:
    // A menu or an item, with its access letter (see MenuItem::SetAccessKey);
    // a letter is the only one of its menu (of the bar, for a menu).
    void AddMenu(QLatin1StringView name, const QString& text, QChar accessKey);
    void AddItem(std::shared_ptr<MenuItem> item, const MenuItemName& name, bool autoEnable, const QString& text,
                 QChar accessKey, const QString& shortcut = QString());
    // A separator; its name is looked up by nobody.
    void AddSeparator(QLatin1StringView menu, const QString& name, std::shared_ptr<MenuItem> item = nullptr);
};
