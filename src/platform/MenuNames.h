#pragma once

#include <QString>

// Where an item of the program's menu bar (MainMenuBar) is found: the name of
// its menu and its own name, which is also the key its handlers are
// registered under (MenuTarget::AddMenuHandler).
struct MenuItemName
{
    QLatin1StringView menu;
    QLatin1StringView item;
};

// Every menu and item name the program uses, in one place: the bar is built
// from them (MainMenuBar.cpp) and every window finds, enables and handles its
// items through them. A name that is not an item of the bar is a programming
// error, asserted where an item is looked up (MenuBar::FindItem) and where the
// bar meets a window's handlers (MenuBar::Refresh); the menu bar's tests hold
// every name here against the bar. The separators' names are the builder's
// alone: nobody looks them up.
namespace MenuNames {

inline constexpr QLatin1StringView kGameMenu{"GameMenu"};
inline constexpr QLatin1StringView kEditMenu{"EditMenu"};
inline constexpr QLatin1StringView kViewMenu{"ViewMenu"};
inline constexpr QLatin1StringView kOnlineMenu{"OnlineMenu"};
inline constexpr QLatin1StringView kWindowMenu{"WindowMenu"};
inline constexpr QLatin1StringView kHelpMenu{"HelpMenu"};

// Game
inline constexpr MenuItemName kGameNew{kGameMenu, QLatin1StringView("GameNew")};
inline constexpr MenuItemName kGameRestart{kGameMenu, QLatin1StringView("GameRestart")};
inline constexpr MenuItemName kGamePlayGameNumber{kGameMenu, QLatin1StringView("GamePlayGameNumber")};
inline constexpr MenuItemName kGameCloseWindow{kGameMenu, QLatin1StringView("GameCloseWindow")};
inline constexpr MenuItemName kApplePreferences{kGameMenu, QLatin1StringView("ApplePreferences")};
inline constexpr MenuItemName kFileQuit{kGameMenu, QLatin1StringView("FileQuit")};
// Edit
inline constexpr MenuItemName kEditUndo{kEditMenu, QLatin1StringView("EditUndo")};
inline constexpr MenuItemName kEditAutoPlay{kEditMenu, QLatin1StringView("EditAutoPlay")};
// View
inline constexpr MenuItemName kViewStatistics{kViewMenu, QLatin1StringView("ViewStatistics")};
inline constexpr MenuItemName kViewSmallCards{kViewMenu, QLatin1StringView("ViewSmallCards")};
inline constexpr MenuItemName kViewMediumCards{kViewMenu, QLatin1StringView("ViewMediumCards")};
inline constexpr MenuItemName kViewLargeCards{kViewMenu, QLatin1StringView("ViewLargeCards")};
// Online
inline constexpr MenuItemName kOnlineVisitQuintell{kOnlineMenu, QLatin1StringView("OnlineVisitQuintell")};
inline constexpr MenuItemName kOnlineCheckforUpdate{kOnlineMenu, QLatin1StringView("OnlineCheckforUpdate")};
inline constexpr MenuItemName kOnlineGetUpgradeNotices{kOnlineMenu, QLatin1StringView("OnlineGetUpgradeNotices")};
inline constexpr MenuItemName kOnlineTellFriends{kOnlineMenu, QLatin1StringView("OnlineTellFriends")};
// Window
inline constexpr MenuItemName kWindowMinimize{kWindowMenu, QLatin1StringView("WindowMinimize")};
inline constexpr MenuItemName kWindowBringAlltoFront{kWindowMenu, QLatin1StringView("WindowBringAlltoFront")};
inline constexpr MenuItemName kWindowResetAlltoDefaultPositions{kWindowMenu,
                                                                QLatin1StringView("WindowResetAlltoDefaultPositions")};
inline constexpr MenuItemName kWindowGameFinder{kWindowMenu, QLatin1StringView("WindowGameFinder")};
// Help
inline constexpr MenuItemName kHelpQuintellHelp{kHelpMenu, QLatin1StringView("HelpQuintellHelp")};
inline constexpr MenuItemName kHelpGameRules{kHelpMenu, QLatin1StringView("HelpGameRules")};
inline constexpr MenuItemName kHelpQuickStartGuide{kHelpMenu, QLatin1StringView("HelpQuickStartGuide")};
inline constexpr MenuItemName kHelpContactCorvane{kHelpMenu, QLatin1StringView("HelpContactCorvane")};
inline constexpr MenuItemName kAppleAboutQuintell{kHelpMenu, QLatin1StringView("AppleAboutQuintell")};

// The card-size items of the View menu, small to large (card size codes 1 to
// 3, platform/CardSizes.h).
inline constexpr MenuItemName kCardSizeItems[] = {kViewSmallCards, kViewMediumCards, kViewLargeCards};

// Every item above, in the bar's order.
inline constexpr MenuItemName kAllItems[] = {
    kGameNew,
    kGameRestart,
    kGamePlayGameNumber,
    kGameCloseWindow,
    kApplePreferences,
    kFileQuit,
    kEditUndo,
    kEditAutoPlay,
    kViewStatistics,
    kViewSmallCards,
    kViewMediumCards,
    kViewLargeCards,
    kOnlineVisitQuintell,
    kOnlineCheckforUpdate,
    kOnlineGetUpgradeNotices,
    kOnlineTellFriends,
    kWindowMinimize,
    kWindowBringAlltoFront,
    kWindowResetAlltoDefaultPositions,
    kWindowGameFinder,
    kHelpQuintellHelp,
    kHelpGameRules,
    kHelpQuickStartGuide,
    kHelpContactCorvane,
    kAppleAboutQuintell,
};

} // namespace MenuNames
