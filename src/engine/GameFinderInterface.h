#pragma once

#include <QString>

// What the new-game routine and the win use of the game finder window
// (windows/finder), reached through Globals::gGameFinderWindow.
class GameFinderInterface
{
public:
    virtual ~GameFinderInterface() = default;

    // The name of the game the finder shows.
    virtual QString SelectedGame() const = 0;
    // Rebuilds the statistics list of the selected game from the database.
    virtual void SetStatistics() = 0;
    // Shows that game (title, rules, statistics, winnable deals) unless empty.
    virtual void SelectGame(const QString& name) = 0;
    // 0 Rules, 1 Statistics, 2 Winnable Deals.
    virtual void SetTab(int index) = 0;
};
