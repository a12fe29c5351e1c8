#pragma once

#include <QToolBar>

class QAction;

// The play window's toolbar: twelve items in a fixed order, each found by
// its item name (its QAction's objectName):
//
//   "GameFinderToolItem"   Game Finder     show the game finder
//   "NewGameToolItem"      New Game        a random deal of the same game
//   "ToolItem1"            fixed space
//   "CardsSmallToolItem"   Small           the three card sizes
//   "CardsMediumToolItem"  Medium
//   "CardsLargeToolItem"   Large
//   "ToolItem2"            fixed space
//   "UndoToolItem"         Undo            take back the last move
//   "AutoPlayToolItem"     Auto Play       all playable cards to the foundations
//   "ToolItem3", "ToolItem4"  flexible spaces (push the last button right)
//   "RulesSidebarToolItem" Rules Sidebar   a toggle: the sidebar open or shut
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

    // The item of that name, or null.
    QAction* Item(const QString& name) const;
    // The button widget of an item (for tests and screenshots), or null.
    QWidget* ButtonWidget(const QString& name) const;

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
    QAction* AddItem(const QString& name, Style style, const QString& caption, const QString& helpTag,
                     const QString& icon);
};
