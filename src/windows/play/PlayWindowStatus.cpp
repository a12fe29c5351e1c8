// The play window's status interface: the title, the parts of the status
// line, the toolbar's buttons, the card-size marks and the rules text.

#include "windows/play/PlayWindow.h"

#include "engine/GameClass.h"
#include "platform/CardSizes.h"
#include "platform/MainMenuBar.h"
#include "platform/WindowMenuItem.h"
#include "store/GlobalPrefsClass.h"
#include "store/StoreGlobals.h"
#include "windows/play/PaddedEditField.h"
#include "windows/play/PlayWindowToolbarClass.h"

#include <QAction>
#include <QLabel>

namespace {

const QString kSeparator = QStringLiteral("        "); // eight blanks
const QString kRedealToken = QStringLiteral("<REDEAL_TEXT>");

} // namespace

// =============================================================================
// Status interface
// =============================================================================

void PlayWindow::SetTitle(const QString& title)
{
    setWindowTitle(title);
    if (mWindowMenuItem)
        mWindowMenuItem->SetText(title);
    // The table titles the window once a new game is laid out (and again
    // after every undo, which must not resize the window). A game is known
    // by its serial: a new one made where the last one was is another game.
    GameClass* game = CurrentGame();
    const QString dealt = game ? game->mName + QLatin1Char('#') + QString::number(game->mGameNumber) : QString();
    if (game && (game->mSerial != mRoomMadeFor || dealt != mRoomMadeForDeal)) {
        mRoomMadeFor = game->mSerial;
        mRoomMadeForDeal = dealt;
        FitWindowToGame();
    }
}

void PlayWindow::SetMovesText(const QString& text)
{
    SetStatusPart(mMovesText, QStringLiteral("Moves: ") + text);
}

void PlayWindow::SetScoreText(const QString& text)
{
    SetStatusPart(mScoreText, QStringLiteral("Score: ") + text);
}

void PlayWindow::SetTimerText(const QString& text)
{
    SetStatusPart(mTimerText, QStringLiteral("Time: ") + text);
}

void PlayWindow::SetStockText(const QString& text)
{
    // No count, no part: a game without a stock shows no "Stock: ".
    SetStatusPart(mStockText, text.isEmpty() ? QString() : QStringLiteral("Stock: ") + text);
}

void PlayWindow::SetStatusPart(QString& part, const QString& shown)
{
    if (shown == part)
        return;
    part = shown;
    ResetStatusText();
}

void PlayWindow::SetStackText(const QString& text)
{
    if (text == mStackText)
        return;
    QString shown = text;
    if (const qsizetype at = shown.indexOf(kRedealToken); at >= 0) {
        GameClass* game = CurrentGame();
        shown.replace(at, kRedealToken.size(), QString::number(game ? game->GetNumRedealsLeft() : 0));
    }
    mStackText = shown;
    ResetStatusText();
}

void PlayWindow::ResetStatusText()
{
    GlobalPrefsClass* prefs = Globals::gPrefs.get();
    QString line;
    if (!prefs || prefs->GetShowMoves())
        line += mMovesText + kSeparator;
    if (!prefs || prefs->GetShowScore())
        line += mScoreText + kSeparator;
    if (!prefs || prefs->GetShowTimer())
        line += mTimerText + kSeparator;
    if (!mStockText.isEmpty())
        line += mStockText + kSeparator;
    line += mStackText;
    if (line == mStatusString)
        return;
    mStatusText->setText(line);
    mStatusText->repaint();
    mStatusString = line;
}

QAction* PlayWindow::GetToolbarButton(const QString& name)
{
    return mToolbar ? mToolbar->Item(name) : nullptr;
}

void PlayWindow::EnableUndoButton()
{
    mToolbar->UndoToolItem->setEnabled(true);
}

void PlayWindow::DisableUndoButton()
{
    mToolbar->UndoToolItem->setEnabled(false);
}

void PlayWindow::SetAutoPlayEnabled(bool enabled)
{
    mToolbar->AutoPlayToolItem->setEnabled(enabled);
}

void PlayWindow::SetGameButtonsEnabled(bool enabled)
{
    for (QAction* button : {mToolbar->NewGameToolItem, mToolbar->CardsSmallToolItem, mToolbar->CardsMediumToolItem,
                            mToolbar->CardsLargeToolItem})
        button->setEnabled(enabled);
}

void PlayWindow::MarkCardSize(int size)
{
    // The menus are every window's: the marks show wherever they do.
    for (int code = CardSizes::kSmall; code <= CardSizes::kLarge; ++code)
        MainMenuBar::Instance()->SetItemChecked(MenuNames::kCardSizeItems[code - CardSizes::kSmall], code == size);
}

void PlayWindow::SetRulesText(const QString& styledText)
{
    if (mRulesPaddedEditField)
        mRulesPaddedEditField->SetStyledText(styledText);
}
