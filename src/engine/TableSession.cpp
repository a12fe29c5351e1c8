// The table's game session: a new game, the settling of winnable deals,
// the win, saving the game, and resuming a saved game from its record (the
// records of the cards, which undo restores too). It is about the store and
// the game's records, not drawing or input.

#include "engine/TableClass.h"

#include "cards/CardClass.h"
#include "cards/DeckClass.h"
#include "cards/DragStackClass.h"
#include "cards/StackClass.h"
#include "engine/DealNumber.h"
#include "engine/EngineGlobals.h"
#include "engine/GameClass.h"
#include "engine/GameFinderInterface.h"
#include "engine/PlayWindowInterface.h"
#include "engine/SavedGameRecord.h"
#include "platform/CardSizes.h"
#include "platform/Diagnostics.h"
#include "platform/PlatformGlobals.h"
#include "platform/Random.h"
#include "platform/Sound.h"
#include "platform/SystemInfo.h"
#include "platform/Termination.h"
#include "store/GlobalPrefsClass.h"
#include "store/PrefKeys.h"
#include "store/StoreGlobals.h"

#include <QDateTime>

#include <algorithm>
#include <climits>

namespace {

// The game's own judgement of a whole card layout, for the record checks.
SavedGameRecord::PositionCheck PositionRulesOf(GameClass* game)
{
    return [game](const StackPiles& piles, QString* error) { return game->CheckPosition(piles, error); };
}

SavedGameRecord::FinishedCheck FinishedPositionOf(GameClass* game)
{
    return [game](const StackPiles& piles) { return game->IsFinishedPosition(piles); };
}

// Whether the game's winnable list holds the deal, won before or not;
// Unsettled while the list cannot be read.
GameClass::Winnable WinnableFromList(const QString& name, qint32 number)
{
    if (!Globals::gPrefsDatabase)
        return GameClass::Winnable::No;
    const StoreRead<bool> listed = Globals::gPrefsDatabase->IsWinnableGame(name, number);
    if (!listed.IsRead())
        return GameClass::Winnable::Unsettled;
    return listed.Value() ? GameClass::Winnable::Yes : GameClass::Winnable::No;
}

} // namespace

// =============================================================================
// New game, win, saving and resuming
// =============================================================================

void TableClass::RecordGameAsLost()
{
    GameClass* game = mCurrentGame.get();
    if (!game)
        return;
    // Counted once, and its saved game (if it was resumed) goes with it.
    const QString name = game->mName;
    game->SaveStats();
    if (Globals::gGameFinderWindow && Globals::gGameFinderWindow->SelectedGame() == name)
        Globals::gGameFinderWindow->SetStatistics();
}

void TableClass::SetTitleForCurrentGame(const QString& name)
{
    if (PlayWindow() && mCurrentGame)
        PlayWindow()->SetTitle(name + QStringLiteral(" - Deal #") + QString::number(mCurrentGame->mGameNumber));
}

void TableClass::NewGame(const QString& name, int number)
{
    // The program is quitting for a logout: the game in progress is about to
    // be saved, and nothing new starts (code after a sheet answered Cancel
    // by the quit comes here).
    if (Platform::SessionEnding())
        return;
    if (PlayWindowInterface* playWindow = PlayWindow(); playWindow && playWindow->SheetIsUp()) {
        playWindow->Show();
        Platform::Beep();
        return;
    }
    if (!GameDetailsClass::IsGameName(name)) {
        if (PlayWindow())
            PlayWindow()->TellNoSuchGame(name);
        return;
    }
    if (!DealNumber::IsValid(number))
        number = 0;

    const StillShowing still(this);
    // Whether a saved game of that name waits must be known before anything
    // changes. While the store cannot say (the player has been told why),
    // the game in progress stays, and a play window that is not up (made for
    // this game) stays down.
    if (Globals::gPrefsDatabase && !Globals::gPrefsDatabase->GetSaveGame(name).IsRead())
        return;
    if (!still.Alive())
        return;
    Globals::ShowPlayWindow();
    if (!still.Alive())
        return;

    // The game in progress is settled first, as the play window decides
    // (it asks, saves or counts it); a game it keeps keeps the table.
    if (GameClass* current = mCurrentGame.get(); current && current->IsInProgress()) {
        PlayWindowInterface* playWindow = PlayWindow();
        const StillShowing settled(this, current);
        const bool goOn = playWindow ? playWindow->SettleGameForNewGame(name) : (RecordGameAsLost(), true);
        if (!goOn || !settled.SameGame())
            return;
    }

    // The lifted run and the selection belong to the cards about to go.
    if (mDragStack)
        DestroyDragStack();
    mSelectedCard.reset();
    mClickLockFirstMouseDown = false;
    mClickLockFirstMouseUp = false;
    mCurrentGame.reset();
    // The old game's title and help text must not outlive it (a saved game
    // that fails to come back is reported before the new deal is on).
    if (PlayWindow()) {
        PlayWindow()->SetTitle(SystemInfo::ProgramName());
        PlayWindow()->SetStackText(QString());
    }

    GameDetailsClass details;
    details.SetGameDetails(name);
    // A size that cannot be read now is the game's own.
    const int stored = Globals::gPrefsDatabase ? Globals::gPrefsDatabase->GetCardSize(name).ValueOr(0) : 0;
    if (!still.Alive())
        return;
    SetCardSize(CardSizes::IsValid(stored) ? stored : details.mDefaultCardSize);
    ResizePictures(mCardSize);
    if (PlayWindow())
        PlayWindow()->SetRulesText(details.mRules);

    const Resume resume = LoadGame(name);
    if (!still.Alive())
        return;
    if (resume == Resume::Unreadable) {
        // Whether a saved game waits cannot be told now (the player has
        // heard why): nothing is dealt over it.
        ShowNoGame();
        return;
    }
    if (resume == Resume::NotResumed) {
        mDeck = std::make_unique<DeckClass>(details.mNumDecks, mCardSize);
        mCurrentGame = Globals::CreateGameObjectFromName(name);
        if (!mCurrentGame) {
            ShowNoGame();
            return;
        }
        if (number != 0) {
            mDeck->Shuffle(number);
            mCurrentGame->mGameNumber = number;
            // A typed number is a winnable deal when the winnable list of
            // the game holds it, won before or not: settled now, or once the
            // list can be read.
            const GameClass::Winnable winnable = WinnableFromList(name, number);
            if (!still.Alive() || !mCurrentGame)
                return;
            mCurrentGame->mWinnable = winnable;
        } else {
            static Random fallback;
            Random& random = Globals::gRandom ? *Globals::gRandom : fallback;
            const int n = random.InRange(DealNumber::kFirst, DealNumber::kLast);
            mDeck->Shuffle(n);
            mCurrentGame->mGameNumber = n;
            // A random number is hardly ever on the list: it is looked up
            // when the game is resumed or won.
            mCurrentGame->mWinnable = GameClass::Winnable::Unsettled;
        }
        mCurrentGame->InitialDeal();
        qCInfo(lcGames).noquote() << "dealt:" << name << "deal" << mCurrentGame->mGameNumber;
        Draw(true);
        if (PlayWindow())
            PlayWindow()->DisableUndoButton();
    }
    if (!mCurrentGame)
        return;

    SetTitleForCurrentGame(name);
    SetAutoPlayButton();
    if (PlayWindow())
        PlayWindow()->SetGameButtonsEnabled(true);
    if (Globals::gPrefsDatabase)
        Globals::gPrefsDatabase->RememberPrefs({{QString::fromLatin1(PrefKeys::kCurrentGame), mCurrentGame->mName}});
    // The pointer may rest on the table without moving: the help is of the
    // pile of the new game under it (the window has made room for the game
    // by now; a paint that lays the table out anew looks again).
    ShowStackHelpUnderPointer();
}

void TableClass::ShowNoGame()
{
    if (PlayWindow()) {
        PlayWindow()->SetTitle(SystemInfo::ProgramName());
        PlayWindow()->DisableUndoButton();
        PlayWindow()->SetGameButtonsEnabled(false);
    }
    SetAutoPlayButton();
    Draw(true);
}

void TableClass::SettleWinnable()
{
    // The store's reads may run the event loop while they wait: one
    // settling at a time.
    if (mSettlingWinnable)
        return;
    mSettlingWinnable = true;
    const StillShowing still(this);
    if (GameClass* game = mCurrentGame.get()) {
        if (game->mWinnable == GameClass::Winnable::Unsettled) {
            const GameClass::Winnable winnable = WinnableFromList(game->mName, game->mGameNumber);
            if (!still.Alive())
                return;
            if (still.SameGame())
                game->mWinnable = winnable;
        }
        if (still.SameGame())
            game->FillUnreadStats();
        if (!still.Alive())
            return;
    }
    const QList<std::pair<QString, qint32>> wins = std::exchange(mUnsettledWins, {});
    for (const auto& [name, number] : wins) {
        PrefsDatabaseClass* db = Globals::gPrefsDatabase.get();
        const GameClass::Winnable winnable = WinnableFromList(name, number);
        if (!still.Alive())
            return;
        switch (winnable) {
        case GameClass::Winnable::Yes:
            // Marked won already, when it was won: counted now.
            if (db)
                db->UpdateStats(name, [](StatClass& s) {
                    s.mWinnableGamesWins = GameScoreClass::Bounded(qint64(s.mWinnableGamesWins) + 1);
                });
            break;
        case GameClass::Winnable::No:
            if (db)
                db->AddUnsyncedWinnableGame(name, number);
            break;
        case GameClass::Winnable::Unsettled:
            mUnsettledWins.append({name, number});
            break;
        }
        if (!still.Alive())
            return;
    }
    mSettlingWinnable = false;
}

void TableClass::ShowWin()
{
    GameClass* game = mCurrentGame.get();
    // Counted and announced once, whoever reports the win again.
    if (!game || game->mWinRecorded)
        return;
    game->mWinRecorded = true;
    game->mWon = true;

    if (game->mTimer)
        game->mTimer->Pause();
    // Whether the deal is on the winnable list decides how its win counts
    // and where it goes.
    const StillShowing still(this, game);
    SettleWinnable();
    if (!still.SameGame())
        return;
    const QString name = game->mName;
    const qint32 number = game->mGameNumber;
    const GameClass::Winnable winnable = game->mWinnable;
    game->SaveStats();
    if (!still.SameGame())
        return;
    if (Globals::gGameFinderWindow && Globals::gGameFinderWindow->SelectedGame() == name)
        Globals::gGameFinderWindow->SetStatistics();

    if (Globals::gPrefsDatabase) {
        switch (winnable) {
        case GameClass::Winnable::Yes:
            Globals::gPrefsDatabase->MarkWinnableGameAsWon(name, number);
            break;
        case GameClass::Winnable::No:
            Globals::gPrefsDatabase->AddUnsyncedWinnableGame(name, number);
            break;
        case GameClass::Winnable::Unsettled:
            // The list cannot tell now: marked won should the list hold it
            // (a mark of a deal it does not hold changes nothing), and
            // counted as a winnable win or queued for upload once it can.
            Globals::gPrefsDatabase->MarkWinnableGameAsWon(name, number);
            if (still.Alive())
                mUnsettledWins.append({name, number});
            break;
        }
    }
    if (!still.SameGame())
        return;
    game->UndoClear();
    SetAutoPlayButton();

    const qint32 wins = game->mStats.mWins;
    // The winning move is on screen before the sheet covers the table.
    Draw(true);
    if (PlayWindow())
        PlayWindow()->AnnounceWin(name, wins);
    if (!still.Alive())
        return;

    Globals::ShowGameFinderWindow(-1);
    if (Globals::gGameFinderWindow) {
        Globals::gGameFinderWindow->SelectGame(name);
        Globals::gGameFinderWindow->SetTab(1);
    }
}

bool TableClass::SaveGame(StoreReport* why)
{
    GameClass* game = mCurrentGame.get();
    if (!game || !Globals::gPrefsDatabase)
        return false;
    SavedGameRecord record;
    record.mScore = game->mScore ? game->mScore->GetScore() : 0;
    record.mElapsedSeconds = game->mTimer ? game->mTimer->mElapsedSeconds : 0;
    record.mMoves = game->mMoves ? game->mMoves->mNumMoves : 0;
    record.mWon = game->mWon;
    record.mUsedUndo = game->mUsedUndo;
    record.mExtraData = game->mExtraData;
    record.mCards = GetUndoDeck();
    record.mUndo = game->mUndo;
    // A flag not settled yet stores as not winnable: the resumed game looks
    // at the list again.
    return Globals::gPrefsDatabase->SetSaveGame(game->mName, record.Encode(), game->mGameNumber,
                                                game->mWinnable == GameClass::Winnable::Yes, why);
}

void TableClass::DiscardUnrestorableGame(const QString& name)
{
    // A record that does not decode or describes no possible game never
    // will: it goes now, so that the player hears of it once.
    if (Globals::gPrefsDatabase)
        Globals::gPrefsDatabase->ClearSaveGame(name);
    if (PlayWindow())
        PlayWindow()->TellSavedGameUnrestorable(name);
}

TableClass::Resume TableClass::LoadGame(const QString& name)
{
    GameDetailsClass details;
    details.SetGameDetails(name);
    if (details.mNumDecks <= 0)
        return Resume::NotResumed;
    if (!CardSizes::IsValid(mCardSize)) {
        SetCardSize(details.mDefaultCardSize);
        ResizePictures(mCardSize);
    }
    if (mDragStack)
        DestroyDragStack();
    mSelectedCard.reset();
    mDeck = std::make_unique<DeckClass>(details.mNumDecks, mCardSize);

    if (!Globals::gPrefsDatabase)
        return Resume::NotResumed;
    const StoreRead<std::optional<SavedGameRow>> read = Globals::gPrefsDatabase->GetSaveGame(name);
    if (!read.IsRead())
        return Resume::Unreadable;
    if (!read.Value())
        return Resume::NotResumed;
    const SavedGameRow& saved = *read.Value();
    const qint32 number = saved.number;

    // Everything the bytes say is checked before the game is replaced: the
    // layout, then (once the game has made its stacks) every card and level,
    // each a position the game's rules can reach.
    std::optional<SavedGameRecord> record = SavedGameRecord::Decode(saved.data);
    if (!DealNumber::IsValid(number) || !record
        || !SavedGameRecord::CheckCards(record->mCards, details.mNumDecks, INT_MAX)) {
        DiscardUnrestorableGame(name);
        return Resume::NotResumed;
    }
    mCurrentGame.reset();
    mCurrentGame = Globals::CreateGameObjectFromName(name);
    if (!mCurrentGame) {
        DiscardUnrestorableGame(name);
        return Resume::NotResumed;
    }
    if (!record->Check(details.mNumDecks, int(mStacks.size()), nullptr, PositionRulesOf(mCurrentGame.get()),
                       FinishedPositionOf(mCurrentGame.get()))) {
        mCurrentGame.reset();
        DiscardUnrestorableGame(name);
        return Resume::NotResumed;
    }

    GameClass* game = mCurrentGame.get();
    const StillShowing still(this, game);
    game->mGameNumber = number;
    // A game saved as not winnable may have been saved before the list
    // could tell, or the list may have taken its deal since: it looks again
    // once the game is on.
    game->mWinnable = saved.winnable ? GameClass::Winnable::Yes : GameClass::Winnable::Unsettled;
    // The record holds the running total itself: shown whether or not the
    // statistics could be read.
    game->mScore->mTotalUnread = false;
    game->mScore->SetScore(record->mScore);
    game->mScore->UpdateDisplay();
    game->mTimer->SetTime(record->mElapsedSeconds);
    game->mTimer->UpdateDisplay();
    game->mMoves->mNumMoves = record->mMoves;
    if (PlayWindow())
        PlayWindow()->SetMovesText(QString::number(record->mMoves));
    game->mWon = record->mWon;
    game->mWinRecorded = record->mWon;
    game->mUsedUndo = record->mUsedUndo;
    game->mExtraData = record->mExtraData;
    ApplyCardRecords(record->mCards);
    game->mUndo = std::move(record->mUndo);
    if (!Restore()) {
        mCurrentGame.reset();
        DiscardUnrestorableGame(name);
        return Resume::NotResumed;
    }
    if (PlayWindow()) {
        if (game->mUndo.empty())
            PlayWindow()->DisableUndoButton();
        else
            PlayWindow()->EnableUndoButton();
    }
    qCInfo(lcGames).noquote() << "resumed:" << name << "deal" << number;
    // The stored game stays until a save replaces it or the game is
    // settled (won, or counted as lost): a crash meanwhile loses nothing.

    if (game->mWinnable == GameClass::Winnable::Unsettled) {
        const GameClass::Winnable winnable = WinnableFromList(name, number);
        if (!still.SameGame())
            return Resume::NotResumed;
        game->mWinnable = winnable;
    }
    if (PlayWindow() && Globals::gPrefs && Globals::gPrefs->GetShowGameLoadedMessage())
        PlayWindow()->TellSavedGameLoaded(name, game->mWinnable == GameClass::Winnable::Yes, saved.savedAt);
    if (!still.SameGame())
        return Resume::NotResumed;
    // A record of a won game (never written by this program) comes back
    // won, with its clock standing; it is settled already, so it goes from
    // the file.
    if (game->mWon) {
        game->mStarted = true;
        game->mTimer->Pause();
        Globals::gPrefsDatabase->ClearSaveGame(name);
    } else {
        game->Start();
    }
    return Resume::Resumed;
}

// =============================================================================
// Undo support
// =============================================================================

UndoDeckClass TableClass::GetUndoDeck() const
{
    UndoDeckClass deck;
    if (mDeck) {
        deck.mUndoDeck.reserve(mDeck->mDeck.size());
        for (const CardRef& card : mDeck->mDeck)
            deck.AddCard(card);
    }
    return deck;
}

bool TableClass::CanRestore(const UndoDeckClass& records, QString* error) const
{
    if (!mCurrentGame || !mCurrentGame->mGameDetails || !mDeck)
        return false;
    return SavedGameRecord::CheckCards(records, mCurrentGame->mGameDetails->mNumDecks, int(mStacks.size()), error);
}

void TableClass::ApplyCardRecords(const UndoDeckClass& records)
{
    if (mDragStack)
        DestroyDragStack();
    mSelectedCard.reset();
    mClickLockFirstMouseDown = false;
    mClickLockFirstMouseUp = false;

    int packs = mDeck ? mDeck->mNumCardDecks : 0;
    if (mCurrentGame && mCurrentGame->mGameDetails)
        packs = mCurrentGame->mGameDetails->mNumDecks;
    if (!mDeck)
        mDeck = std::make_unique<DeckClass>(packs, mCardSize);
    else
        mDeck->Initialize(packs, mCardSize);
    const std::size_t n = std::min(records.mUndoDeck.size(), mDeck->mDeck.size());
    for (std::size_t i = 0; i < n; ++i) {
        CardClass& card = *mDeck->mDeck[i];
        const UndoCardClass& record = records.mUndoDeck[i];
        card.mFace = record.mFace;
        card.mRank = record.mRank;
        card.mSuit = record.mSuit;
        card.mStackOrder = record.mStackOrder;
        card.mStackID = record.mStackID;
        card.SetPicture(card.mRank, card.mSuit, mCardSize);
    }
}

bool TableClass::Restore()
{
    if (!mCurrentGame || !mDeck)
        return false;
    // Every card must name a stack the game has: checked before anything
    // changes, so a bad card leaves the table as it was.
    const int stackCount = int(mStacks.size());
    for (const CardRef& card : mDeck->mDeck)
        if (!card || card->mStackID < 0 || card->mStackID >= stackCount)
            return false;

    mCurrentGame->Initialize();
    if (int(mStacks.size()) != stackCount)
        return false;

    std::stable_sort(mDeck->mDeck.begin(), mDeck->mDeck.end(),
                     [](const CardRef& a, const CardRef& b) { return a->mStackOrder < b->mStackOrder; });
    for (const CardRef& card : mDeck->mDeck) {
        card->mNextCard.reset();
        if (const StackRef stack = GetStackFromID(card->mStackID))
            stack->AddCard(card);
    }
    mCurrentGame->SetDataAfterRestore();
    Draw(true);
    SetTitleForCurrentGame(mCurrentGame->mName);
    return true;
}
