#pragma once

// The play window: where a game is played.
//
// What other windows use
// ----------------------
// There is at most one; Globals::gPlayWindow (engine/EngineGlobals.h) holds
// it as a PlayWindowInterface, PlayWindow::Instance() as a PlayWindow; both
// are null while no play window exists, so check before calling. It is made
// hidden by Globals::ShowPlayWindow(); the table's NewGame shows it.
//
//   Starting a game        Globals::ShowPlayWindow(); then
//                          Globals::gTable->NewGame(name, number)
//                          (number 0: a random deal).
//   Preferences window     after storing the new value through Globals::gPrefs:
//     Show Moves/Score/Timer       gPlayWindow->ResetStatusText()
//     cumulative score             gPlayWindow->ApplyScoreDisplay()
//     table colour                 gPlayWindow->ApplyTableColor(c)
//                                  (= gTable->SetBackgroundColor(c) + gTable->Draw(true))
//     card back                    gPlayWindow->ApplyCardBack(back)
//                                  (= gTable->mCardback->ChangeCardback(back) + gTable->Draw(true))
//     click lock                   gPlayWindow->ApplyClickLock()
//     save games, confirmations    nothing: read when they are needed
//   Game finder            SheetIsUp() is true while a sheet of the play
//                          window waits for an answer, or the game in
//                          progress is being settled (a new game is then
//                          refused by the table with a beep).
//   Quitting (the shell)   Event_CancelClose(true): true keeps the window
//                          (and the program) open; else AllowClose() and
//                          close(). While the session ends it is always
//                          false: the game is saved as far as the file
//                          takes it in the time left.
//   Window positions       Frame() / SetFrame(): the content area below the
//                          menu bar and the toolbar, in screen pixels (the
//                          rectangle the frame preferences hold).
//
// The window
// ----------
// A menu bar (the program's shared menus), the toolbar
// (PlayWindowToolbarClass), and the content area of 780 x 520 pixels:
//
//   Table                  0, 0, 520 x 490   locked to all four edges
//   RulesPaddedEditField   520, 0, 260 x 490 locked top, right, bottom; lies
//                          behind the table, which narrows to uncover it
//   StatusBarBgCanvas      0, 489, 780 x 31  locked left, right, bottom
//     StatusText           20, 498, 756 x 14 (window coordinates)
//
// With the sidebar shut the table is as wide as the window; open, it leaves
// the sidebar's width free. Resizing keeps both. The window owns the sidebar
// and the preference that remembers it; the table only takes the width it
// is given. The window grows to give a new game, card size or opened sidebar
// the room it needs (also when it comes back from being maximised); it can
// never be made smaller than every pile of the game needs beside the
// sidebar, as far as the screen holds that. Where the screen is too narrow
// for the piles and the sidebar's 260 pixels, the sidebar takes only the
// room the piles leave beside them, down to 160 pixels; narrower than the
// piles and 160, the sidebar lies over the piles at the right.
//
// The status line shows, each followed by eight blanks, "Moves: n" (when
// the preferences show moves), "Score: n" (score), "Time: m:ss" (timer),
// "Stock: n" (games with a stock), then the help text of the stack under the
// pointer.
//
// Its source files: PlayWindow.cpp (construction, window events, menu
// commands, preferences, toolbar and sidebar), PlayWindowSizing.cpp (frame
// and layout), PlayWindowQuestions.cpp (the sheets about the game and the
// settling of the game in progress) and PlayWindowStatus.cpp (the status
// interface).

#include "engine/PlayWindowInterface.h"
#include "platform/MenuTarget.h"
#include "platform/MessageDialog.h"
#include "store/StoreReport.h"

#include <QColor>
#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <memory>
#include <optional>

class GameClass;
class PaddedEditField;
class PlayWindowToolbarClass;
class QAction;
class QLabel;
class RulesSidebarTimerClass;
class TableClass;
class BackdropCanvas;
class WindowMenuItem;

class PlayWindow : public QMainWindow, public PlayWindowInterface, public MenuTarget
{
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 780;
    static constexpr int kDesignHeight = 520;
    // The rules sidebar's width where the screen has room for it beside the
    // game's piles, and the narrowest it gets where it has not.
    static constexpr int kSidebarWidth = 260;
    static constexpr int kNarrowestSidebarWidth = 160;
    static constexpr int kStatusBarHeight = 31;

    // Builds the window hidden: its Window-menu entry, the controls, the
    // table (which registers itself as Globals::gTable), the frame from the
    // preferences and the menu handlers.
    PlayWindow();
    ~PlayWindow() override;

    // The play window of Globals::gPlayWindow, or null.
    static PlayWindow* Instance();

    // --- Status interface (PlayWindowInterface) -------------------------------

    void Show() override;
    void Discard() override;
    // The window title and the text of its Window-menu entry.
    // Also makes room for a game that has just been dealt or resumed.
    void SetTitle(const QString& title) override;
    // Each sets its part of the status line ("Moves: " + text, ...) and
    // rebuilds the line when the part changed. An empty stock text empties
    // the stock part (a game without a stock shows none).
    void SetMovesText(const QString& text) override;
    void SetScoreText(const QString& text) override;
    void SetTimerText(const QString& text) override;
    void SetStockText(const QString& text) override;
    // The help text of the stack under the pointer; "<REDEAL_TEXT>" stands
    // for the number of redeals left.
    void SetStackText(const QString& text) override;
    // Rebuilds the line from the parts and the preferences; writes it (and
    // redraws at once) only when it changed.
    void ResetStatusText() override;
    void EnableUndoButton() override;
    void DisableUndoButton() override;
    void SetAutoPlayEnabled(bool enabled) override;
    void SetGameButtonsEnabled(bool enabled) override;
    // Checks the View menu's item of that card size, unchecks the others.
    void MarkCardSize(int size) override;
    // The toolbar item of that name (ToolItemNames; another name is
    // asserted, and null).
    QAction* GetToolbarButton(const QString& name);
    // The rules text of the new game, shown in the sidebar from its top.
    void SetRulesText(const QString& styledText) override;

    // --- Questions and notices about the game (PlayWindowInterface) -----------
    // Each is a sheet on the window, shown as every sheet about the game is
    // (ShowSheet): the flag up, the clock standing.

    // "Restart this game from the beginning?": true for "Restart".
    bool AskToRestart() override;
    // "There is no game named "…"."
    void TellNoSuchGame(const QString& name) override;
    // "You won <game>!", the first win or the count of wins.
    void AnnounceWin(const QString& name, int wins) override;
    // "The saved game of <game> could not be restored."
    void TellSavedGameUnrestorable(const QString& name) override;
    // "Loaded a (winnable) saved game of <game>.", when it was last played,
    // and "Play".
    void TellSavedGameLoaded(const QString& name, bool winnable, const QDateTime& savedAt) override;
    // A rules object's notice, with "OK".
    void ShowNotice(const QString& message, const QString& explanation) override;
    // True while a SheetUp guard lives (see below).
    bool SheetIsUp() const override;

    // --- What the preferences window calls (see above) ------------------------

    void ApplyTableColor(const QColor& color) override;
    void ApplyCardBack(int back) override;
    void ApplyScoreDisplay() override;
    void ApplyClickLock() override;

    // The card size of the View menu and the toolbar (1 small, 2 medium,
    // 3 large): the table's ChangeCardSize, then room and a minimum size
    // for the new layout.
    void ChangeCardSize(int size);

    // --- Rules sidebar ------------------------------------------------------------
    // The window owns the sidebar and its preference, "ShowRulesSidebar":
    // read when the window is made (the sidebar is then open or shut at
    // once), stored whenever the player opens or shuts it.

    // True while the sidebar is open or opening; false while it is shut or
    // shutting.
    bool RulesSidebarOpen() const { return mRulesSidebarOpen; }
    // Shuts the sidebar when it is visible, else opens it.
    void ToggleRulesDrawer();
    // Shows the sidebar, stores "ShowRulesSidebar" = true and slides open.
    void ShowRulesDrawer();
    // Stores "ShowRulesSidebar" = false and slides shut (the sidebar hides
    // at the end of the slide).
    void HideRulesDrawer();

    // --- Closing ----------------------------------------------------------------------

    // Asked before the window closes (appQuitting when the program quits).
    // A game in progress gets its card size stored and is then saved,
    // counted as lost or asked about, as the preferences say; a save the
    // file did not take is asked about with its reason. True keeps the
    // window open (and so stops a quit): the player cancelled (also after
    // a failed save), or a sheet is showing on the window. Never true while
    // the session ends.
    bool Event_CancelClose(bool appQuitting);
    // Before the table deals the game `name` over the game in progress: the
    // same game again is confirmed (as the preferences say) and counted as
    // lost; another game is saved, counted as lost or asked about, as
    // "Save games" says, a save the file did not take asked about with its
    // reason. False keeps the game. The game's clock stands meanwhile.
    bool SettleGameForNewGame(const QString& name) override;
    // The quit has asked Event_CancelClose already: the next close goes ahead.
    void AllowClose() { mCloseAllowed = true; }

    // --- Frame ---------------------------------------------------------------------------

    // The content area (below the menu bar and the toolbar) in screen
    // coordinates, and setting it.
    QRect Frame() const;
    void SetFrame(const QRect& frame);
    // The height of the menu bar and the toolbar above the content area.
    int TopExtra() const;

    // --- Menu commands (registered by item name) ------------------------------------
    // Chosen through the menus, each is refused with a beep while the mouse
    // button is down (MenuTarget); called directly, each runs.

    bool _WindowMinimize_Action();
    bool _EditUndo_Action();
    bool _GameNew_Action();
    bool _GameRestart_Action();
    bool _HelpGameRules_Action();
    bool _ViewStatistics_Action();
    bool _ViewSmallCards_Action();
    bool _ViewMediumCards_Action();
    bool _ViewLargeCards_Action();
    bool _GameCloseWindow_Action();
    bool _EditAutoPlay_Action();
    bool _GamePlayGameNumber_Action();
    void Event_EnableMenuItems() override;

    // --- Toolbar -------------------------------------------------------------------------

    void PlayWindowToolbar_Open();
    void PlayWindowToolbar_Action(QAction* item);
    void RulesPaddedEditField_Open();

    // --- Layout, for the sidebar's slide -----------------------------------------------

    int ContentWidth() const;
    int ContentHeight() const;
    int TableWidth() const;
    // Sets the table's width (never below 0); later resizes keep the gap it
    // leaves at the right.
    void SetTableWidth(int width);
    // The room the current game's layout needs at the current card size:
    // its stacks side by side, each pile fanned out in full, with the
    // 5-pixel margins; an empty size without a game.
    QSize NeededTableSize() const;
    // The smallest table that shows every pile of the current game at the
    // current card size: its stacks side by side, each pile closed up as far
    // as the table closes long columns, with the margins; an empty size
    // without a game.
    QSize SmallestTableSize() const;
    // Enlarges the window, as far as the screen allows, when the table (with
    // the sidebar beside it when that is open or opening) is smaller than
    // the game needs. Done when a game starts, when the card size changes,
    // when the sidebar opens, and when the window comes back from being
    // maximised (for what changed meanwhile); a smaller window the player
    // makes stays so, down to the minimum size.
    void MakeRoomForTable();
    // The window's minimum size: the content that holds SmallestTableSize
    // (beside the sidebar while it is open or opening) above the status bar,
    // but never more than the work area of the window's screen holds, the
    // window manager's frame counted. It follows the game, the card size and
    // the sidebar.
    void UpdateMinimumSize();

    // --- Read access ---------------------------------------------------------------------

    TableClass* Table() const { return mTable; }
    PaddedEditField* RulesPaddedEditField() const { return mRulesPaddedEditField; }
    PlayWindowToolbarClass* Toolbar() const { return mToolbar; }
    QLabel* StatusText() const { return mStatusText; }
    QWidget* StatusBarBgCanvas() const;

    // --- Fields ------------------------------------------------------------------------------

    std::shared_ptr<WindowMenuItem> mWindowMenuItem;
    bool mMinimized = false;
    QString mScoreText;
    QString mTimerText;
    QString mStockText;
    QString mStackText;
    QString mStatusString;
    QString mMovesText;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    QMenu* createPopupMenu() override { return nullptr; }

private:
    // Takes the window's entry out of the Window menu, and the window and
    // its table out of the globals.
    void LeaveMenuAndGlobals();
    // Design values of the content area (780 x 520) that the making of the
    // controls and their layout (PlayWindowSizing.cpp) share.
    static constexpr int kStatusTextLeft = 20;
    static constexpr int kStatusTextTop = 498 - 489; // on the status bar
    static constexpr int kStatusTextHeight = 14;
    // The content area's minimum while no game is on the table.
    static constexpr int kSmallestContent = 64;

    void Layout();
    void CreateControls();
    void _CreateControls0();
    void AddMenuHandlers();
    void Event_Open();
    void Event_Close();
    void Event_Activate();
    void Event_Deactivate();
    void Event_Minimize();
    void Event_Restore();

    // Places the controls for a content area of that size.
    void LayoutContent(const QSize& size);
    // The sidebar's width in a content area that wide: 260, or the room the
    // game's piles leave beside them where that is less, but not under 160.
    int SidebarWidthFor(int contentWidth) const;
    // After a change of game, card size or sidebar: the window grows for
    // the game as far as the screen allows, its minimum follows, and the
    // sidebar takes its width in the room there is.
    void FitWindowToGame();
    // The table's size for the current game, its piles fanned out in full
    // or closed up (see NeededTableSize and SmallestTableSize).
    QSize TableSizeFor(bool fannedInFull) const;
    // MakeRoomForTable for a window whose content frame is (or is about to
    // be) `frame`; true when it asked for a larger frame.
    bool MakeRoomForTableFrom(const QRect& frame);
    // The window has left the maximised (or full-screen) state: room for
    // the game, as if what changed meanwhile had changed in the frame the
    // window manager gives back.
    void Event_Unmaximize();
    // The frame asked for after an un-maximise, once the frame has stood
    // still: asked for again when the window has another.
    void CheckRoomAfterUnmaximize();
    // The current game, or null (no table, or no game dealt yet).
    GameClass* CurrentGame() const;
    bool ClickLockCycle() const;
    // While one lives a sheet about the game is up (or the game is being
    // settled): the window's flag is raised, so that nothing starts a new
    // game or closes the window meanwhile, and the game's clock stands, so
    // that time spent answering is not time played. Guards nest; when the
    // last one ends the flag drops and the clock runs on if the game is
    // still in play (RunClockIfPlaying). The window may go meanwhile.
    class SheetUp
    {
    public:
        explicit SheetUp(PlayWindow* window);
        ~SheetUp();
        SheetUp(const SheetUp&) = delete;
        SheetUp& operator=(const SheetUp&) = delete;

    private:
        QPointer<PlayWindow> mWindow;
    };
    // Every sheet about the game goes through here: shown on the window
    // under a SheetUp; the answer. The window may be gone afterwards.
    Platform::MessageAnswer ShowSheet(const Platform::MessageDialog& dialog);
    // A question about the game: the answer, or none when the window or its
    // game went while it waited.
    std::optional<Platform::MessageAnswer> AskAboutGame(GameClass* game, const Platform::MessageDialog& dialog);
    void StopClock();
    // Runs the clock of a game in play, unless a sheet is up or the window
    // is minimised or closed.
    void RunClockIfPlaying();

    // What became of a game in progress being settled: saved, counted as
    // lost, kept (the player cancelled; it goes on), or gone (the window or
    // the game went while a question was up).
    enum class Settled { Saved, Lost, Kept, Gone };
    // The words of one occasion to settle a game (closing the window,
    // starting another game): the question whether to save it, the button
    // that gives it up, and what giving it up does (said after a failed
    // save).
    struct SettleTexts
    {
        QString question;
        QString giveUp;
        QString consequence;
    };
    // Settles the game as "Save games" says: counted as lost (Never), saved
    // (Always), or asked about first (Ask). While the session ends it is
    // saved without a question, as far as the file takes it.
    Settled SettleAsSaveGamesSays(GameClass* game, const SettleTexts& texts);
    // Saves the game, asking while the file does not take it: saved, given
    // up (lost), kept (Cancel, or the session ends) or gone.
    Settled SaveOrAsk(GameClass* game, const SettleTexts& texts);
    // The toolbar follows a click-lock move: usable again once it ends.
    void UpdateToolbarForClickLock();
    // One part of the status line (mMovesText, ...) becomes `shown`; the
    // line is rebuilt when the part changed.
    void SetStatusPart(QString& part, const QString& shown);

    QWidget* mContent = nullptr;
    std::unique_ptr<RulesSidebarTimerClass> mRulesSidebarTimer;
    PaddedEditField* mRulesPaddedEditField = nullptr;
    BackdropCanvas* mStatusBarBgCanvas = nullptr;
    QLabel* mStatusText = nullptr;
    TableClass* mTable = nullptr;
    PlayWindowToolbarClass* mToolbar = nullptr;

    int mTableGap = 0; // the content width the table leaves free at the right
    bool mRulesSidebarOpen = false;
    QRect mUnmaximizedFrame;                     // the window's content frame before it was maximised
    std::optional<QMargins> mNormalFrameMargins; // the window manager's frame around the window when not maximised
    QRect mRoomAfterUnmaximize; // the content frame asked for after an un-maximise, until it is checked
    QTimer mUnmaximizeSettling;
    bool mCloseAllowed = false;
    bool mClosed = false;
    bool mEverShown = false;                // a window never shown has no frame to keep
    std::optional<QRect> mFrameTakenUnread; // the frame it opened with when the stored one could not be read
    int mSheetsUp = 0;                      // the SheetUp guards alive
    quint64 mRoomMadeFor = 0;               // the serial of the game the window last made room for (0: none)
    QString mRoomMadeForDeal;
};
