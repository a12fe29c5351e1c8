// The play window's sheets about the game: the guard that holds the window
// and stops the game's clock while one is up, the questions and notices,
// and the settling of the game in progress when the window closes or
// another game starts (saved, counted as lost or asked about).

#include "windows/play/PlayWindow.h"

#include "engine/GameClass.h"
#include "engine/GameDetailsClass.h"
#include "engine/TableClass.h"
#include "platform/MessageDialog.h"
#include "platform/Sound.h"
#include "platform/Termination.h"
#include "store/GlobalPrefsClass.h"
#include "store/StoreGlobals.h"
#include "windows/play/StoreProblemText.h"

#include <QDateTime>
#include <QLocale>

#include <optional>

// =============================================================================
// Sheets about the game: the guard, the questions and notices
// =============================================================================

namespace {

const QString kCancelText = QStringLiteral("Cancel");
const QString kLoseText = QStringLiteral("Lose");
const QString kDontSaveText = QStringLiteral("Don't Save");
const QString kNotSavedLost = QStringLiteral("If you don't save, the current game will be lost.");

// A notice with one button.
Platform::MessageDialog Notice(Platform::MessageIcon icon, const QString& message, const QString& explanation,
                               const QString& actionText = QStringLiteral("OK"))
{
    Platform::MessageDialog dialog;
    dialog.icon = icon;
    dialog.message = message;
    dialog.explanation = explanation;
    dialog.actionText = actionText;
    return dialog;
}

// A question about the game in progress, answered with the action, the
// alternate (when given) or Cancel.
Platform::MessageDialog GameQuestion(const QString& message, const QString& explanation, const QString& actionText,
                                     const QString& alternateText = QString())
{
    Platform::MessageDialog dialog = Notice(Platform::MessageIcon::Question, message, explanation, actionText);
    dialog.alternateText = alternateText;
    dialog.cancelText = kCancelText;
    return dialog;
}

// The question after a failed save of the game named game. When trying again
// can help: "Try Again" (the action), the alternate (which gives the game up:
// "Lose" when the window closes, "Don't Save" before another game) and
// "Cancel" (keeps the game, the default). Else the action gives the game up,
// and Cancel keeps it. consequence says what giving it up does.
Platform::MessageDialog SaveFailedSheet(const QString& game, const StoreReport& why, const QString& alternateText,
                                        const QString& consequence)
{
    Platform::MessageDialog dialog;
    dialog.icon = Platform::MessageIcon::Caution;
    dialog.message = QStringLiteral("Your game of ") + game + QStringLiteral(" could not be saved.");
    QStringList parts = {StoreProblemText::Sentence(why)};
    if (const QString remedy = StoreProblemText::Remedy(why); !remedy.isEmpty())
        parts << remedy;
    parts << consequence;
    dialog.explanation = parts.join(QLatin1Char(' '));
    if (why.canRetry) {
        dialog.actionText = QStringLiteral("Try Again");
        dialog.alternateText = alternateText;
    } else {
        dialog.actionText = alternateText;
    }
    dialog.cancelText = kCancelText;
    // Giving the game up cannot be undone: Return keeps it.
    dialog.cancelIsDefault = true;
    return dialog;
}

} // namespace

PlayWindow::SheetUp::SheetUp(PlayWindow* window) : mWindow(window)
{
    ++mWindow->mSheetsUp;
    mWindow->StopClock();
}

PlayWindow::SheetUp::~SheetUp()
{
    // The window may have gone while the sheet waited.
    if (!mWindow || --mWindow->mSheetsUp > 0)
        return;
    mWindow->RunClockIfPlaying();
}

bool PlayWindow::SheetIsUp() const
{
    return mSheetsUp > 0;
}

void PlayWindow::StopClock()
{
    if (GameClass* game = CurrentGame(); game && game->mTimer)
        game->mTimer->Pause();
}

void PlayWindow::RunClockIfPlaying()
{
    // The clock counts time played: not while a sheet waits for the player,
    // the window is minimised or closed, nor before the first move or after
    // the win.
    if (mSheetsUp > 0 || mMinimized || mClosed)
        return;
    if (GameClass* game = CurrentGame(); game && game->IsInProgress() && game->mTimer)
        game->mTimer->Resume();
}

Platform::MessageAnswer PlayWindow::ShowSheet(const Platform::MessageDialog& dialog)
{
    const SheetUp up(this);
    return Platform::ShowMessageDialog(this, dialog);
}

std::optional<Platform::MessageAnswer> PlayWindow::AskAboutGame(GameClass* game, const Platform::MessageDialog& dialog)
{
    const TableClass::StillShowing still(mTable, game);
    const Platform::MessageAnswer answer = ShowSheet(dialog);
    if (!still.SameGame())
        return std::nullopt;
    return answer;
}

bool PlayWindow::AskToRestart()
{
    return ShowSheet(GameQuestion(QStringLiteral("Restart this game from the beginning?"),
                                  QStringLiteral("The current game will not count as a loss."),
                                  QStringLiteral("Restart")))
           == Platform::MessageAnswer::Action;
}

void PlayWindow::TellNoSuchGame(const QString& name)
{
    ShowSheet(
        Notice(Platform::MessageIcon::Caution, QStringLiteral("There is no game named \"%1\".").arg(name), QString()));
}

void PlayWindow::AnnounceWin(const QString& name, int wins)
{
    ShowSheet(Notice(Platform::MessageIcon::Note, QStringLiteral("You won ") + name + QStringLiteral("!"),
                     wins == 1 ? QStringLiteral("Congratulations! This is your first win.")
                               : QStringLiteral("You have won this game ") + QString::number(wins)
                                     + QStringLiteral(" times.")));
}

void PlayWindow::TellSavedGameUnrestorable(const QString& name)
{
    ShowSheet(Notice(Platform::MessageIcon::Caution,
                     QStringLiteral("The saved game of ") + name + QStringLiteral(" could not be restored."),
                     QStringLiteral("It was damaged and has been removed. A new game will be dealt.")));
}

void PlayWindow::TellSavedGameLoaded(const QString& name, bool winnable, const QDateTime& savedAt)
{
    const QLocale locale;
    const QDateTime when = savedAt.isValid() ? savedAt : QDateTime::currentDateTime();
    ShowSheet(Notice(
        Platform::MessageIcon::Note,
        (winnable ? QStringLiteral("Loaded a winnable saved game of ") : QStringLiteral("Loaded a saved game of "))
            + name + QStringLiteral("."),
        QStringLiteral("Last played on ") + locale.toString(when.date(), QLocale::LongFormat) + QStringLiteral(" at ")
            + locale.toString(when.time(), QLocale::ShortFormat) + QStringLiteral("."),
        QStringLiteral("Play")));
}

void PlayWindow::ShowNotice(const QString& message, const QString& explanation)
{
    ShowSheet(Notice(Platform::MessageIcon::Note, message, explanation));
}

// =============================================================================
// Settling the game in progress: closing and a new game
// =============================================================================

PlayWindow::Settled PlayWindow::SettleAsSaveGamesSays(GameClass* game, const SettleTexts& texts)
{
    const SaveGames saveGames = Globals::gPrefs ? Globals::gPrefs->GetSaveGames() : GlobalPrefsClass::kDefaultSaveGames;
    if (saveGames == SaveGames::Never) {
        mTable->RecordGameAsLost();
        return Settled::Lost;
    }
    // The session is ending: nobody can answer a question now, so the game
    // is saved rather than lost, as far as the file takes it in the time
    // left.
    if (Platform::SessionEnding()) {
        StoreReport why;
        if (!mTable->SaveGame(&why))
            qWarning("Quintell: the game of %s was not saved: %s", qUtf8Printable(game->mName),
                     qUtf8Printable(StoreProblemText::Cause(why)));
        return Settled::Saved;
    }
    if (saveGames == SaveGames::Ask) {
        const std::optional<Platform::MessageAnswer> answer =
            AskAboutGame(game, GameQuestion(texts.question, kNotSavedLost, QStringLiteral("Save"), texts.giveUp));
        if (!answer)
            return Settled::Gone;
        if (*answer == Platform::MessageAnswer::Cancel)
            return Settled::Kept;
        if (*answer == Platform::MessageAnswer::Alternate) {
            mTable->RecordGameAsLost();
            return Settled::Lost;
        }
    }
    // "Always" saves without asking; a save the file did not take asks why
    // it failed and what to do, so the game is never dropped unsaved.
    return SaveOrAsk(game, texts);
}

PlayWindow::Settled PlayWindow::SaveOrAsk(GameClass* game, const SettleTexts& texts)
{
    StoreReport why;
    const TableClass::StillShowing still(mTable, game);
    for (;;) {
        const bool saved = mTable->SaveGame(&why);
        // The store may have run the event loop meanwhile.
        if (!still.SameGame())
            return Settled::Gone;
        if (saved)
            break;
        // Not in the file: the player hears why and chooses; the game is
        // never dropped unasked.
        const std::optional<Platform::MessageAnswer> answer =
            AskAboutGame(game, SaveFailedSheet(game->mName, why, texts.giveUp, texts.consequence));
        if (!answer)
            return Settled::Gone;
        // A logout that answered the sheet saves the game itself, as far as
        // the file lets it.
        if (Platform::SessionEnding() || *answer == Platform::MessageAnswer::Cancel)
            return Settled::Kept;
        if (*answer == Platform::MessageAnswer::Alternate || !why.canRetry) {
            mTable->RecordGameAsLost();
            return Settled::Lost;
        }
    }
    return Settled::Saved;
}

bool PlayWindow::Event_CancelClose(bool /*appQuitting*/)
{
    // A sheet of this window is waiting for its answer: the code that shows
    // it still runs on the table, which must stay. At a logout the window
    // never refuses: a sheet that did not go away when the quit answered it
    // (a loop that is not ours) leaves the game as it is, and it is saved.
    if (!Platform::SessionEnding() && SheetIsUp()) {
        Platform::Beep();
        Show();
        return true;
    }
    GameClass* game = CurrentGame();
    if (!game || !game->IsInProgress())
        return false;
    // The clock stands while the game is settled: neither the questions nor
    // a wait for the file count as time played.
    const SheetUp up(this);

    // The size the game is played at, as the program restates it: the
    // player's choice was stored when it was made, so nothing waits here.
    if (Globals::gPrefsDatabase) {
        GameDetailsClass details;
        details.SetGameDetails(game->mName);
        Globals::gPrefsDatabase->RestateCardSize(game->mName, mTable->mCardSize, details.mDefaultCardSize);
    }

    const Settled settled = SettleAsSaveGamesSays(
        game, {QStringLiteral("Do you want to save ") + game->mName + QStringLiteral(" before closing?"), kLoseText,
               QStringLiteral("If you close the window without saving, the current game will be lost.")});
    return settled == Settled::Kept;
}

bool PlayWindow::SettleGameForNewGame(const QString& name)
{
    GameClass* current = CurrentGame();
    if (!current || !current->IsInProgress())
        return true;
    const SheetUp up(this);
    const QString kept = current->mName;

    // The same game again: confirmed (as the preferences say), then lost.
    if (name == kept) {
        if (!Globals::gPrefs || Globals::gPrefs->GetConfirmNewGame()) {
            const std::optional<Platform::MessageAnswer> answer = AskAboutGame(
                current, GameQuestion(QStringLiteral("Are you sure you want to play a new game of ") + name
                                          + QStringLiteral("?"),
                                      QStringLiteral("The current game will be lost."), QStringLiteral("Play")));
            if (answer != Platform::MessageAnswer::Action)
                return false;
        }
        mTable->RecordGameAsLost();
        return true;
    }

    // Another game: saved, lost or asked about, as "Save games" says. The
    // save goes before the new game; a game kept keeps the table.
    const Settled settled = SettleAsSaveGamesSays(
        current,
        {QStringLiteral("Do you want to save ") + kept + QStringLiteral(" before starting a different game?"),
         kDontSaveText,
         QStringLiteral("If you start ") + name + QStringLiteral(" without saving, the current game will be lost.")});
    return settled == Settled::Saved || settled == Settled::Lost;
}
