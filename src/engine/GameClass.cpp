#include "engine/GameClass.h"

#include "cards/DeckClass.h"
#include "cards/StackClass.h"
#include "engine/EngineGlobals.h"
#include "engine/PlayWindowInterface.h"
#include "engine/SavedGameRecord.h"
#include "engine/TableClass.h"
#include "platform/Sound.h"
#include "store/StoreGlobals.h"

#include <algorithm>

quint64 GameClass::NextSerial()
{
    static quint64 made = 0;
    return ++made;
}

GameClass::~GameClass()
{
    // A released game's clock never fires again.
    if (mTimer)
        mTimer->stop();
}

void GameClass::Constructor()
{
    Initialize();

    mGameDetails = std::make_unique<GameDetailsClass>();
    mGameDetails->SetGameDetails(mName);

    // Statistics that cannot be read now count from zeros: the game's own
    // score shows, and its end is counted into the row the file holds then.
    const StoreRead<StatClass> stats =
        Globals::gPrefsDatabase ? Globals::gPrefsDatabase->GetStats(mName) : StoreRead<StatClass>(StatClass());
    mStats = stats.ValueOr(StatClass());
    mStatsUnread = !stats.IsRead();

    mScore = std::make_unique<GameScoreClass>();
    mScore->mTotalUnread = mStatsUnread;
    mScore->mStartingScore = mStats.mScore;
    mScore->SetScore(mStats.mScore);
    mScore->SubtractDecks();

    mUsedUndo = false;
    mStarted = false;
    mWon = false;
    mExtraData = 0;
    mWinnable = Winnable::No;
    mWinRecorded = false;

    mTimer = std::make_unique<GameTimerClass>();
    mMoves = std::make_unique<GameMovesClass>();
}

void GameClass::MouseDown(int, int) {}
bool GameClass::CheckCardForAutoPlay(const CardRef&)
{
    return false;
}
void GameClass::MouseUp(int, int) {}
void GameClass::MouseDoubleClick(int, int) {}

bool GameClass::CheckPosition(const StackPiles&, QString*)
{
    return true;
}

bool GameClass::IsFinishedPosition(const StackPiles&)
{
    return true;
}

bool GameClass::Refuse(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

bool GameClass::AllFaces(const std::vector<UndoCardClass>& pile, int face)
{
    return std::all_of(pile.begin(), pile.end(), [face](const UndoCardClass& card) { return card.mFace == face; });
}

bool GameClass::IsColumnWithFaceDownBelow(const std::vector<UndoCardClass>& pile, int maxFaceDown)
{
    std::size_t faceDown = 0;
    while (faceDown < pile.size() && pile[faceDown].mFace == 2)
        ++faceDown;
    if (int(faceDown) > maxFaceDown)
        return false;
    // Above them face-up cards only, and at least one when the column holds
    // any card: a column's top card is turned up when it is uncovered.
    if (!pile.empty() && faceDown == pile.size())
        return false;
    return std::all_of(pile.begin() + std::ptrdiff_t(faceDown), pile.end(),
                       [](const UndoCardClass& card) { return card.mFace == 1; });
}

const std::vector<UndoCardClass>& GameClass::PileOf(const StackPiles& piles, const StackRef& stack)
{
    static const std::vector<UndoCardClass> kNone;
    if (!stack || stack->mStackID < 0 || std::size_t(stack->mStackID) >= piles.size())
        return kNone;
    return piles[std::size_t(stack->mStackID)];
}

void GameClass::Start()
{
    if (mTimer)
        mTimer->Start();
    mStarted = true;
}

// --- Undo ----------------------------------------------------------------------

void GameClass::UndoSave()
{
    TableClass* table = Globals::gTable;
    if (!table)
        return;
    UndoSnapshot snapshot;
    snapshot.deck = table->GetUndoDeck();
    snapshot.score = mScore ? mScore->GetScore() : 0;
    snapshot.extraData = mExtraData;
    snapshot.moves = mMoves ? mMoves->mNumMoves : 0;
    mUndo.push_back(std::move(snapshot));
    if (Globals::gPlayWindow)
        Globals::gPlayWindow->EnableUndoButton();
}

void GameClass::UndoLoad()
{
    TableClass* table = Globals::gTable;
    if (mUndo.empty() || !table)
        return;
    // A level that does not fit the table changes nothing and stays.
    if (!table->CanRestore(mUndo.back().deck)) {
        Platform::Beep();
        return;
    }
    const UndoSnapshot snapshot = std::move(mUndo.back());
    mUndo.pop_back();
    ApplySnapshot(snapshot);
}

void GameClass::ApplySnapshot(const UndoSnapshot& snapshot)
{
    TableClass* table = Globals::gTable;
    table->ApplyCardRecords(snapshot.deck);
    if (mScore)
        mScore->SetScore(snapshot.score);
    mExtraData = snapshot.extraData;
    if (mMoves) {
        mMoves->mNumMoves = snapshot.moves;
        if (Globals::gPlayWindow)
            Globals::gPlayWindow->SetMovesText(QString::number(snapshot.moves));
    }
    if (mUndo.empty() && Globals::gPlayWindow)
        Globals::gPlayWindow->DisableUndoButton();
    mUsedUndo = true;
    table->Restore();
}

void GameClass::UndoCancel()
{
    if (mUndo.empty())
        return;
    mUndo.pop_back();
    if (mUndo.empty() && Globals::gPlayWindow)
        Globals::gPlayWindow->DisableUndoButton();
}

void GameClass::UndoClear()
{
    mUndo.clear();
    if (Globals::gPlayWindow)
        Globals::gPlayWindow->DisableUndoButton();
}

void GameClass::Restart()
{
    if (!mUndo.empty()) {
        TableClass* table = Globals::gTable;
        if (!table)
            return;
        if (!table->CanRestore(mUndo.front().deck)) {
            Platform::Beep();
            return;
        }
        UndoSnapshot first = std::move(mUndo.front());
        UndoClear();
        mUndo.push_back(std::move(first));
        UndoLoad();
    }
    if (mTimer)
        mTimer->Restart();
}

// --- Statistics ------------------------------------------------------------------

namespace {

// A count or a sum of the statistics grows up to the largest value its
// column holds and stays there: a row read back from the file may already be
// near it, and a wrapped total would show a negative count or time.
void AddTo(qint32& field, qint64 amount)
{
    field = GameScoreClass::Bounded(qint64(field) + amount);
}

} // namespace

void GameClass::CountGame(StatClass& s, bool won, bool usedUndo, bool winnable, qint32 seconds, qint32 runningScore,
                          qint32 moves)
{
    AddTo(s.mTotal, 1);
    if (won)
        AddTo(s.mWins, 1);
    if (won && !usedUndo)
        AddTo(s.mTotalWithoutUndo, 1);
    if (won && winnable)
        AddTo(s.mWinnableGamesWins, 1);

    if (s.mCurrentStreakDirection == 2) {
        if (won) {
            AddTo(s.mCurrentStreak, 1);
            if (s.mLongestWinStreak < s.mCurrentStreak)
                s.mLongestWinStreak = s.mCurrentStreak;
        } else {
            s.mCurrentStreak = 1;
            s.mCurrentStreakDirection = 1;
            if (s.mLongestLossStreak < 1)
                s.mLongestLossStreak = 1;
        }
    } else if (s.mCurrentStreakDirection == 1) {
        if (won) {
            s.mCurrentStreak = 1;
            s.mCurrentStreakDirection = 2;
            if (s.mLongestWinStreak < 1)
                s.mLongestWinStreak = 1;
        } else {
            AddTo(s.mCurrentStreak, 1);
            if (s.mLongestLossStreak < s.mCurrentStreak)
                s.mLongestLossStreak = s.mCurrentStreak;
        }
    } else if (s.mTotal == 1) {
        s.mCurrentStreak = 1;
        if (won) {
            s.mCurrentStreakDirection = 2;
            s.mLongestWinStreak = 1;
        } else {
            s.mCurrentStreakDirection = 1;
            s.mLongestLossStreak = 1;
        }
    }

    s.mScore = runningScore;
    if (s.mHighestScore < s.mScore)
        s.mHighestScore = s.mScore;
    if (s.mScore < s.mLowestScore)
        s.mLowestScore = s.mScore;

    if (won) {
        if (s.mLongestWinTime < seconds || s.mLongestWinTime == 0)
            s.mLongestWinTime = seconds;
        if (seconds < s.mShortestWinTime || s.mShortestWinTime == 0)
            s.mShortestWinTime = seconds;
    }
    AddTo(s.mTotalGameTime, seconds);
    if (won)
        AddTo(s.mTotalWinTime, seconds);
    if (won) {
        if (moves < s.mFewestWinMoves || s.mFewestWinMoves == 0)
            s.mFewestWinMoves = moves;
        if (s.mMostWinMoves < moves || s.mMostWinMoves == 0)
            s.mMostWinMoves = moves;
    }
}

void GameClass::SaveStats()
{
    const bool won = mWon;
    const bool usedUndo = mUsedUndo;
    const bool winnable = mWinnable == Winnable::Yes;
    const qint32 seconds = mTimer ? mTimer->mElapsedSeconds : 0;
    const qint32 moves = mMoves ? mMoves->mNumMoves : 0;
    // What this game did to the running total since the statistics were
    // read (or cleared).
    const qint64 scoreChange = qint64(mScore ? mScore->GetScore() : 0) - mStats.mScore;
    // By value: the store keeps it to count the game into the file's row
    // later when the file cannot take the write now.
    const auto count = [=](StatClass& s) {
        CountGame(s, won, usedUndo, winnable, seconds, GameScoreClass::Bounded(s.mScore + scoreChange), moves);
    };
    // The store adds this game to its row as it is at the time of the write,
    // and the saved game it may have been resumed from goes with the same
    // write: a counted game never comes back. Without a store (or when the
    // write failed and said so) the game is counted into the copy read at
    // the start.
    StatClass stored = mStats;
    if (Globals::gPrefsDatabase && Globals::gPrefsDatabase->SettleGame(mName, count, &stored))
        mStats = stored;
    else
        count(mStats);
}

void GameClass::FillUnreadStats()
{
    if (!mStatsUnread || !Globals::gPrefsDatabase)
        return;
    const StoreRead<StatClass> stats = Globals::gPrefsDatabase->GetStats(mName);
    if (!stats.IsRead())
        return;
    mStatsUnread = false;
    const qint64 shift = qint64(stats.Value().mScore) - mStats.mScore;
    mStats = stats.Value();
    if (!mScore)
        return;
    if (mScore->mTotalUnread) {
        // The scores count from zeros: they continue the stored total now.
        mScore->mTotalUnread = false;
        MoveRunningTotal(shift);
    } else {
        // A resumed game's scores are the running total already: only the
        // score it started from (this game's own score shows from it).
        mScore->mStartingScore = mStats.mScore;
        mScore->UpdateDisplay();
    }
}

void GameClass::MoveRunningTotal(qint64 shift)
{
    for (UndoSnapshot& level : mUndo)
        level.score = GameScoreClass::Bounded(level.score + shift);
    if (mScore) {
        mScore->mStartingScore = GameScoreClass::Bounded(mScore->mStartingScore + shift);
        mScore->SetScore(GameScoreClass::Bounded(mScore->mScore + shift));
    }
}

void GameClass::ClearStats()
{
    // The running total starts again from 0 where this game began: the game
    // keeps its own score (the charge for its deal and what it has scored
    // since), which is what its end then counts into the new total. Every
    // score it holds - the current one, the one it started from and each
    // undo level's - moves by the same amount, so that an undo or a restart
    // shows the game's own score as it was, in either score display.
    const qint64 shift = -qint64(mStats.mScore);
    // Its moves count from here: an undo level keeps how many moves came
    // before it since this point, none for a level from before it.
    const qint32 movesBefore = mMoves ? mMoves->mNumMoves : 0;
    for (UndoSnapshot& level : mUndo)
        level.moves = std::max<qint32>(0, level.moves - movesBefore);
    mStats = StatClass();
    // Cleared, the total is known again: it is 0.
    mStatsUnread = false;
    if (mScore)
        mScore->mTotalUnread = false;
    MoveRunningTotal(shift);
    if (mMoves)
        mMoves->SetMoves(0);
    if (Globals::gPrefsDatabase)
        Globals::gPrefsDatabase->ClearStats(mName);
}
