#pragma once

#include "engine/PlayWindowInterface.h"
#include "platform/MenuTarget.h"

#include <QMainWindow>

#include <memory>

class QLabel;
class WindowMenuItem;

// The play window: where a game is played. Created hidden by
// Globals::ShowPlayWindow; the table's NewGame shows it.
//
// This first form carries the window's life cycle (Window-menu entry, frame
// kept in the preferences, closing with its veto, the globals it clears) and
// its status texts; the table, toolbar and rules sidebar join it later.
class PlayWindow : public QMainWindow, public PlayWindowInterface, public MenuTarget
{
    Q_OBJECT

public:
    PlayWindow();
    ~PlayWindow() override;

    // PlayWindowInterface
    QWidget* Window() override { return this; }
    void Show() override;
    void SetTitle(const QString& text) override;
    void SetMovesText(const QString& text) override;
    void SetScoreText(const QString& text) override;
    void SetTimerText(const QString& text) override;
    void SetStockText(const QString& text) override;
    void SetStackText(const QString& text) override;
    void ResetStatusText() override;
    void EnableUndoButton() override {}
    void DisableUndoButton() override {}
    QAction* GetToolbarButton(const QString&) override { return nullptr; }
    int RulesSidebarWidth() override { return 260; }
    void SetRulesText(const QString& styledText) override { mRulesText = styledText; }

    // Asked before the window closes (appQuitting when the program quits):
    // true keeps it open, and so also stops a quit.
    bool Event_CancelClose(bool appQuitting);
    // The quit has already asked Event_CancelClose: the next close goes
    // ahead without asking again.
    void AllowClose() { mCloseAllowed = true; }

    std::shared_ptr<WindowMenuItem> mWindowMenuItem;
    bool mMinimized = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Event_Open();
    void Event_Close();
    void UpdateStatusLine();

    QLabel* mStatusText = nullptr;
    QString mMovesText, mScoreText, mTimerText, mStockText, mStackText, mRulesText;
    bool mCloseAllowed = false;
    bool mClosed = false;
    bool mEverShown = false;  // a window never shown has no frame to keep
};
