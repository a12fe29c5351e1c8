#pragma once

#include "platform/MenuBar.h"

// The program's single menu bar: Game, Edit, View, Online, Window and Help,
// shown on every top-level window. Anything that changes an item finds it by
// name through the bar:
//
//     MainMenuBar::Instance()->Child("ViewMenu")->Child("ViewSmallCards")->SetChecked(true);
//     MainMenuBar::Instance()->FindItem("EditMenu", "EditUndo")->SetEnabled(false);
//
// A window shows the bar with MainMenuBar::Instance()->InstallOn(this), and
// registers its commands with MenuTarget::AddMenuHandler.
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
    void AddMenu(const QString& name, const QString& text);
    void AddItem(const QString& menuName, std::shared_ptr<MenuItem> item, const QString& name,
                 bool autoEnable, const QString& text, const QString& shortcut = QString());
};
