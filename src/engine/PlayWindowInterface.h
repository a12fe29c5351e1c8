#pragma once

#include <QString>

class QColor;
class QDateTime;

// What the table, the game object and the counters use of the play window:
// its status line, title, two toolbar buttons, the card-size marks of its
// menus, the rules sidebar, whether a sheet is up on it, and the questions
// and notices about the game.
// The play window (windows/play) implements it; the engine reaches it only
// through Globals::gPlayWindow, which is null while no play window exists
// (every status update is then skipped, and nobody is asked or told).
//
// The engine says what happened and the play window words it: every sheet
// about the game is the play window's, shown with its flag up and the
// game's clock standing while it waits for its answer.
class PlayWindowInterface
{
public:
    virtual ~PlayWindowInterface() = default;

    // Makes the window visible and brings it to the front.
    virtual void Show() = 0;
    // A window made for a deal that was refused goes at once, with its
    // table and its Window-menu entry: no question, and nothing of it is
    // remembered.
    virtual void Discard() = 0;

    virtual void SetTitle(const QString& text) = 0;
    virtual void SetMovesText(const QString& text) = 0;
    virtual void SetScoreText(const QString& text) = 0;
    virtual void SetTimerText(const QString& text) = 0;
    virtual void SetStockText(const QString& text) = 0;
    virtual void SetStackText(const QString& text) = 0;
    virtual void ResetStatusText() = 0;

    virtual void EnableUndoButton() = 0;
    virtual void DisableUndoButton() = 0;
    // The Auto Play button: usable exactly while the game plays to the
    // foundations and is not won.
    virtual void SetAutoPlayEnabled(bool enabled) = 0;
    // The buttons that act on the table's game, New Game and the three card
    // sizes: usable exactly while the table has a game (Undo and Auto Play
    // follow their own calls).
    virtual void SetGameButtonsEnabled(bool enabled) = 0;

    // The card size the table now uses (1 small, 2 medium, 3 large): the
    // View menu marks its item and no other.
    virtual void MarkCardSize(int size) = 0;

    // The rules sidebar's text ("RulesPaddedEditField"), shown with the
    // bold markup and scrolled to the top.
    virtual void SetRulesText(const QString& styledText) = 0;

    // What the preferences window changes at once: the table's colour and
    // card back (redrawn), the score shown (running total or this game's)
    // and the click lock.
    virtual void ApplyTableColor(const QColor& color) = 0;
    virtual void ApplyCardBack(int back) = 0;
    virtual void ApplyScoreDisplay() = 0;
    virtual void ApplyClickLock() = 0;

    // Before the table deals the game `name` over the game in progress: the
    // window settles that game as the preferences say (it asks, saves it or
    // counts it as lost through the table). False keeps the game: nothing is
    // dealt.
    virtual bool SettleGameForNewGame(const QString& name) = 0;

    // --- Questions and notices about the game ---------------------------------
    // Each returns once the player has answered; the window, the table and
    // the game may be gone by then.

    // Whether to restart the game from its deal: true for "Restart".
    virtual bool AskToRestart() = 0;
    // A game was asked for by a name that is no game's.
    virtual void TellNoSuchGame(const QString& name) = 0;
    // The game `name` is won, the `wins`-th win of that game.
    virtual void AnnounceWin(const QString& name, int wins) = 0;
    // The saved game of `name` could not be restored and has been removed;
    // a new game is dealt.
    virtual void TellSavedGameUnrestorable(const QString& name) = 0;
    // The saved game of `name` (of a winnable deal or not), saved at
    // `savedAt` (invalid when unknown), has been resumed.
    virtual void TellSavedGameLoaded(const QString& name, bool winnable, const QDateTime& savedAt) = 0;
    // A notice of the rules object's own (its words), with one "OK".
    virtual void ShowNotice(const QString& message, const QString& explanation) = 0;

    // True while a sheet about the game waits for its answer on the window
    // (or the game in progress is being settled); the new-game routine
    // refuses (with a beep) meanwhile.
    virtual bool SheetIsUp() const = 0;
};
