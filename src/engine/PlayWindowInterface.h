#pragma once

#include <QString>

class QAction;
class QColor;
class QWidget;

// What the table, the game object and the counters use of the play window:
// its status line, title, two toolbar buttons, the rules sidebar and the flag
// that marks a sheet on it. The play window (windows/play) implements it; the
// engine reaches it only through Globals::gPlayWindow, which is null while no
// play window exists (every status update is then skipped).
class PlayWindowInterface
{
public:
    virtual ~PlayWindowInterface() = default;

    // The window itself: the parent of the table's sheets.
    virtual QWidget* Window() = 0;
    // Makes the window visible and brings it to the front.
    virtual void Show() = 0;

    virtual void SetTitle(const QString& text) = 0;
    virtual void SetMovesText(const QString& text) = 0;
    virtual void SetScoreText(const QString& text) = 0;
    virtual void SetTimerText(const QString& text) = 0;
    virtual void SetStockText(const QString& text) = 0;
    virtual void SetStackText(const QString& text) = 0;
    virtual void ResetStatusText() = 0;

    virtual void EnableUndoButton() = 0;
    virtual void DisableUndoButton() = 0;
    // The toolbar item of that name ("UndoToolItem", "AutoPlayToolItem", ...),
    // null when there is none.
    virtual QAction* GetToolbarButton(const QString& name) = 0;

    // The rules sidebar ("RulesPaddedEditField"): its width, and its text,
    // shown with the bold markup and scrolled to the top.
    virtual int RulesSidebarWidth() = 0;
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

    // True while a flagged sheet shows on the window; the new-game routine
    // refuses (with a beep) while it is set.
    bool mModalDialogIsShowing = false;
};
