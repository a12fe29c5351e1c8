#pragma once

#include <QToolBar>

class QAction;

// The names of the play window's toolbar items (their QActions'
// objectName), in one place: the toolbar is built from them, and
// PlayWindow::GetToolbarButton finds an item by one. A name that is no item
// of the toolbar is a programming error, asserted where an item is looked
// up (PlayWindowToolbarClass::Item). The play window itself reaches the
// items through the toolbar's typed members.
namespace ToolItemNames {

inline constexpr QLatin1StringView kGameFinderToolItem{"GameFinderToolItem"};
inline constexpr QLatin1StringView kNewGameToolItem{"NewGameToolItem"};
inline constexpr QLatin1StringView kToolItem1{"ToolItem1"};
inline constexpr QLatin1StringView kCardsSmallToolItem{"CardsSmallToolItem"};
inline constexpr QLatin1StringView kCardsMediumToolItem{"CardsMediumToolItem"};
inline constexpr QLatin1StringView kCardsLargeToolItem{"CardsLargeToolItem"};
inline constexpr QLatin1StringView kToolItem2{"ToolItem2"};
inline constexpr QLatin1StringView kUndoToolItem{"UndoToolItem"};
inline constexpr QLatin1StringView kAutoPlayToolItem{"AutoPlayToolItem"};
inline constexpr QLatin1StringView kToolItem3{"ToolItem3"};
inline constexpr QLatin1StringView kToolItem4{"ToolItem4"};
inline constexpr QLatin1StringView kRulesSidebarToolItem{"RulesSidebarToolItem"};

// Every item, in the toolbar's order.
inline constexpr QLatin1StringView kAllItems[] = {
    kGameFinderToolItem,  kNewGameToolItem,    kToolItem1, kCardsSmallToolItem,
    kCardsMediumToolItem, kCardsLargeToolItem, kToolItem2, kUndoToolItem,
    kAutoPlayToolItem,    kToolItem3,          kToolItem4, kRulesSidebarToolItem,
};

} // namespace ToolItemNames

// The play window's toolbar: twelve items in a fixed order, each a typed
// member below and named as ToolItemNames says:
//
//   GameFinderToolItem     Game Finder     show the game finder
//   NewGameToolItem        New Game        a random deal of the same game
//   ToolItem1              fixed space
//   CardsSmallToolItem     Small           the three card sizes
//   CardsMediumToolItem    Medium
//   CardsLargeToolItem     Large
//   ToolItem2              fixed space
//   UndoToolItem           Undo            take back the last move
//   AutoPlayToolItem       Auto Play       all playable cards to the foundations
//   ToolItem3, ToolItem4   flexible spaces (push the last button right)
//   RulesSidebarToolItem   Rules Sidebar   a toggle: the sidebar open or shut
//
// Buttons show their icon (the resource catalogue's toolbar pictures, 32 x
// 32) over their caption and carry a help tag (tool tip). Every item starts
// enabled. A click reaches the play window through QToolBar::actionTriggered.
class PlayWindowToolbarClass : public QToolBar
{
    Q_OBJECT

public:
    explicit PlayWindowToolbarClass(QWidget* parent = nullptr);

    // Creates the twelve items in order.
    void Constructor();

    // The item of that name (a name of ToolItemNames; another is asserted,
    // and null).
    QAction* Item(const QString& name) const;

    QAction* GameFinderToolItem = nullptr;
    QAction* NewGameToolItem = nullptr;
    QAction* ToolItem1 = nullptr;
    QAction* CardsSmallToolItem = nullptr;
    QAction* CardsMediumToolItem = nullptr;
    QAction* CardsLargeToolItem = nullptr;
    QAction* ToolItem2 = nullptr;
    QAction* UndoToolItem = nullptr;
    QAction* AutoPlayToolItem = nullptr;
    QAction* ToolItem3 = nullptr;
    QAction* ToolItem4 = nullptr;
    QAction* RulesSidebarToolItem = nullptr;

private:
    enum class Style { PushButton, ToggleButton, FixedSpace, FlexibleSpace };
    QAction* AddItem(QLatin1StringView name, Style style, const QString& caption, const QString& helpTag,
                     const QString& icon);
};
