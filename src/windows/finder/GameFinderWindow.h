#pragma once

#include "engine/GameFinderInterface.h"
#include "platform/MenuTarget.h"

#include <QMainWindow>

class MenuItem;
class QLabel;
class QTabWidget;

// The game finder: the first window the player sees, where a game is chosen.
// Created (visible) by Globals::ShowGameFinderWindow.
//
// This first form carries the window's life cycle (the Window menu's "Game
// Finder" item as its entry, frame and tab kept in the preferences, the
// global it clears), its tabs and its menu commands; the pages' contents
// join it later.
class GameFinderWindow : public QMainWindow, public GameFinderInterface, public MenuTarget
{
    Q_OBJECT

public:
    GameFinderWindow();
    ~GameFinderWindow() override;

    // GameFinderInterface
    QString SelectedGame() const override { return mSelectedGame; }
    void SetStatistics() override {}
    void SelectGame(const QString& name) override;
    void SetTab(int index) override;

    int SelectedTab() const;
    void Event_EnableMenuItems() override;

    MenuItem* mWindowMenuItem = nullptr;  // Window › "Game Finder"
    QString mSelectedGame;
    bool mMinimized = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Event_Open();
    void Event_Close();

    QTabWidget* mTabs = nullptr;
    QLabel* mGameName = nullptr;
    bool mClosed = false;
};
