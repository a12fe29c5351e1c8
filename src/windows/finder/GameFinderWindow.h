#pragma once

#include "engine/GameFinderInterface.h"
#include "platform/MenuTarget.h"

#include <QMainWindow>

class ControlLocks;
class MenuItem;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QToolButton;

// The game finder: the first window the player sees. It names one game at a
// time (picture and name at the top), shows its rules, statistics and
// winnable deals on three tabs, and starts a deal of it with "Play" or
// "Play Winnable". Created (visible) by Globals::ShowGameFinderWindow, which
// keeps it in Globals::gGameFinderWindow until it closes.
//
// The shown game is mSelectedGame: chosen when the window opens (the game on
// the table, else the stored "CurrentGame", else "Klondike Deal 1"), changed
// by the "Game:" popup and by SelectGame. The popup always names the shown
// game.
//
// Controls are placed at their designed rectangles in the content area below
// the menu bar (450 x 400 as designed) and keep their distances to their
// locked edges when the window is resized; the page controls lie over the
// tab panel and show with their tab.
class GameFinderWindow : public QMainWindow, public GameFinderInterface, public MenuTarget
{
    Q_OBJECT

public:
    // Tab indexes of GameFinderTabPanel.
    static constexpr int kRulesTab = 0;
    static constexpr int kStatisticsTab = 1;
    static constexpr int kWinnableDealsTab = 2;

    // Builds the window and its controls (the popup chooses the first game),
    // runs the Open event (stored frame and tab) and shows the window.
    GameFinderWindow();
    ~GameFinderWindow() override;

    // --- GameFinderInterface ------------------------------------------------

    QString SelectedGame() const override { return mSelectedGame; }
    // Rebuilds the statistics list of the shown game from the store.
    void SetStatistics() override;
    // Shows that game; an empty name or a name that is no game is ignored.
    void SelectGame(const QString& name) override;
    // Brings tab 0 Rules, 1 Statistics or 2 Winnable Deals to the front; any
    // other index is ignored.
    void SetTab(int index) override;

    // --- The finder's own operations -------------------------------------------

    // Brings the window forward (restored when minimised) with the game
    // list holding the keyboard.
    void Show();
    // The game list takes the keyboard, its focus shown: Up and Down choose
    // the game, Return plays it. So the window opens, comes forward and
    // comes back once the play window it dealt to has closed.
    void FocusGamesList();

    // Shows the game: name, rules from the top, statistics, winnable deals,
    // and the popup row of that game. The selected tab stays.
    void SetGameInfo(const QString& name);
    // Rebuilds the Winnable Deals tab's text and the state of "Play Winnable".
    void SetWinnableDeals();
    int SelectedTab() const;

    // Appends a statistic row; appends a heading row (after a spacer row when
    // the list is not empty).
    void AddStatToListBox(const QString& label, const QString& value);
    void AddHeaderToListBox(const QString& text);

    // --- Control handlers (public so that tests can drive them) --------------

    void GamesListPopupMenu_Open();
    void GamesListPopupMenu_Change();
    // A random deal of the shown game in the play window.
    void PlayButton_Action();
    // A random unwon winnable deal of the shown game; nothing when none.
    void PlayWinnableButton_Action();
    // Deals the chosen game: number, or a random deal for 0.
    void Play(qint32 number);
    // Opens the exchange sheet on this window.
    void SyncButton_Action();
    // Asks in a sheet, then clears the shown game's statistics.
    void StatisticsResetButton_Action();
    void RulesHelpButton_Action();
    void StatisticsHelpButton_Action();
    void WinnableDealsHelpButton_Action();

    void Event_EnableMenuItems() override;

    // --- Fields -------------------------------------------------------------------

    MenuItem* mWindowMenuItem = nullptr; // Window › "Game Finder"
    QString mSelectedGame;
    bool mMinimized = false;

    // --- Controls, in creation order -----------------------------------------------

    QTabWidget* GameFinderTabPanel = nullptr;
    QTextEdit* RulesEditField = nullptr;
    QTableWidget* StatisticsListBox = nullptr;
    QPushButton* StatisticsResetButton = nullptr;
    QTextEdit* WinnableDealsEditField = nullptr;
    QPushButton* PlayWinnableButton = nullptr;
    QPushButton* SyncButton = nullptr;
    QToolButton* WinnableDealsHelpButton = nullptr;
    QToolButton* RulesHelpButton = nullptr;
    QToolButton* StatisticsHelpButton = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* GameNameStaticText = nullptr;
    QLabel* Canvas1 = nullptr;
    QLabel* GameLabelStaticText = nullptr;
    QPushButton* PlayButton = nullptr;
    QComboBox* GamesListPopupMenu = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void AddMenuHandlers();
    void ShowPageControls(int tab);
    void FitStatisticsColumns();
    void ShowHelpTopic(const QString& topic);

    void Event_Open();
    void Event_Close();

    ControlLocks* mLocks = nullptr;
    bool mClosed = false;
    int mOpenedTab = -1;     // the tab the window opened on
    bool mTabUnread = false; // the stored tab could not be read when the window opened
};
