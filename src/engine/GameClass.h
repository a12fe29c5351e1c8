#pragma once

#include "cards/CardsTypes.h"
#include "engine/GameDetailsClass.h"
#include "engine/GameMovesClass.h"
#include "engine/GameScoreClass.h"
#include "engine/GameTimerClass.h"
#include "engine/UndoSnapshot.h"
#include "store/StatClass.h"

#include <QString>

#include <memory>
#include <vector>

// The common base of the rules objects: one game of one game name in
// progress. The table holds the current game (TableClass::mCurrentGame) and
// speaks to it only through the virtual operations below; a rules object
// overrides those that differ from game to game and inherits the rest.
//
// Writing a rules object
// ----------------------
//   class SpiderClass : public GameClass {
//   public:
//       void Constructor() override { mName = "Spider"; GameClass::Constructor(); }
//       void Initialize() override;        // build the stacks (see below)
//       void InitialDeal() override;       // deal Globals::gTable->mDeck
//       void MouseDown(int x, int y) override;
//       void MouseUp(int x, int y) override;
//       void SetStackPositions() override; // place the stacks for the table size
//       ...
//       StackRef tableau1, stock, ...;     // the stacks, refreshed by Initialize
//   };
//
// Creation is two-phase, because a C++ constructor cannot reach the
// overrides: Globals::CreateGameObjectFromName makes the object and calls
// Construct(), which runs the rules object's Constructor (set mName, then
// GameClass::Constructor, which calls Initialize through the virtual table).
//
// Initialize must start with Globals::gTable->InitializeStacks(), then make
// every stack with Globals::gTable->CreateStack(kind) in one fixed order
// (the order gives the stack IDs that undo and saved games refer to), set
// their fan fractions, auto-flip, help texts and full counts, and end with
// SetStackPositions(). It runs again at every undo, restart and resumed
// game, so the rules object must take its stack fields from it each time.
//
// A move, as the callers rely on it: UndoSave() before the first card
// changes, then the move through the table (MoveSelectedCardTo,
// MoveCardToStackAnimated, RedealStackToStack), mMoves->AddMove(), the
// score (mScore->AddCard() ...), and CheckForWin(). A win sets mWon and
// calls Globals::gTable->ShowWin() once.
class GameClass
{
public:
    GameClass() = default;
    virtual ~GameClass();

    GameClass(const GameClass&) = delete;
    GameClass& operator=(const GameClass&) = delete;

    // The second phase of creation: runs Constructor through the virtual
    // table, so the rules object's own Initialize builds its stacks.
    void Construct() { Constructor(); }

    // --- The operations, in their table order ------------------------------

    // Initialize, the game details and statistics of mName, the score
    // (continuing the stored running total, less 52 per pack of the table's
    // deck), flags cleared, a stopped timer at 0:00 and 0 moves. Needs
    // Globals::gTable with its deck. mGameNumber is not touched. Statistics
    // that cannot be read now are read again by FillUnreadStats.
    virtual void Constructor();
    // Deals the table's shuffled deck onto the stacks (a new deal only).
    virtual void InitialDeal() {}
    // A press in the table's coordinates; the table has already called
    // Start. Select the card to lift with the table's SelectCard.
    virtual void MouseDown(int x, int y);
    // Plays to the foundations what the game allows.
    virtual void AutoPlay() {}

protected:
    // Moves the card to a foundation that takes it; True when it moved.
    virtual bool CheckCardForAutoPlay(const CardRef& card);

public:
    // On a win: mWon = true, then Globals::gTable->ShowWin().
    virtual void CheckForWin() {}
    // Builds the game's stacks on the table (see above).
    virtual void Initialize() {}
    // A release: offer the lifted run to the stacks the table lists
    // (GetStacksOverlappedByDragStack, largest overlap last) and make the
    // move, or leave the run for the table to send back.
    virtual void MouseUp(int x, int y);
    // A double-click or a contextual click.
    virtual void MouseDoubleClick(int x, int y);

    // Pushes an undo level: every card of the table's deck, the score,
    // mExtraData and the move count; enables Undo.
    virtual void UndoSave();
    // Pops the newest level and puts the cards, score, mExtraData and moves
    // back (the table rebuilds its stacks); marks that undo was used; Undo
    // is disabled when no level is left. Nothing without a level. A level
    // that does not fit the table is refused whole: nothing changes and the
    // level stays (a beep says so).
    virtual void UndoLoad();
    // Drops the newest level without applying it.
    virtual void UndoCancel();
    // Back to the state before the first move (the oldest level); the clock
    // restarts from 0:00. With no level only the clock restarts.
    virtual void Restart();
    // Drops every level; disables Undo.
    virtual void UndoClear();
    // Counts this game in the statistics of mName as the store holds them
    // now (another copy of the program may have counted games since this one
    // began) and stores them; mStats becomes the stored row. The running
    // total moves by what it moved during this game. The game is settled:
    // the saved game of mName (which it may have been resumed from) is
    // deleted by the same write. Called once per game, by the table.
    virtual void SaveStats();
    // When the statistics could not be read as the game began: reads them
    // now, and the running total (the score, the score it started from and
    // each undo level's) moves up to continue the stored one. Nothing when
    // they were read, or still cannot be.
    void FillUnreadStats();
    // Statistics back to 0, stored. The running total starts again from 0
    // at the start of this game, which keeps its own score (its undo levels
    // alike) and is counted into the new total when it ends; its move count
    // starts again from 0, and an undo level's moves count from there too
    // (0 for a level from before).
    virtual void ClearStats();
    // Places every stack for the table's size and card size; cheap and
    // repeatable (called before every paint).
    virtual void SetStackPositions() {}
    // After the table rebuilt the stacks from card records: refresh what the
    // rules show outside the stacks (the stock count, ...).
    virtual void SetDataAfterRestore() {}
    // True when play by the game's rules can reach the card layout: asked of
    // every saved game, its cards and each undo level, before it is
    // resumed. piles[id] holds the cards of the stack with that ID, bottom
    // card first, for every stack the game makes; the cards, the stack IDs
    // and the places have been checked already. On refusal *error (when
    // given) says what is wrong. Any layout by default.
    virtual bool CheckPosition(const StackPiles& piles, QString* error = nullptr);
    // True when the layout (as for CheckPosition) is a finished game, one
    // the win test reports: asked of a saved game marked won. Any layout by
    // default.
    virtual bool IsFinishedPosition(const StackPiles& piles);
    // Starts the timer (keeping its count) and sets mStarted.
    virtual void Start();
    virtual qint32 GetNumRedealsLeft() { return 0; }

    // --- Helpers ------------------------------------------------------------

    // Counts one finished game into a statistics record (the update of
    // SaveStats without the store).
    static void CountGame(StatClass& stats, bool won, bool usedUndo, bool winnable, qint32 seconds, qint32 runningScore,
                          qint32 moves);

    // True while the game is started and not won: the game in progress that
    // a new deal, a change of game or closing the window must settle.
    bool IsInProgress() const { return mStarted && !mWon; }

    // --- Fields (public: the table and the windows read them) ---------------

    // Whether the deal is in the game's winnable list (won before or not).
    // The table settles it from the list (a typed deal as it is dealt, a
    // random one when it is resumed or won); while the list cannot be read
    // it stays Unsettled, and the table settles it once the list can be
    // read, at the latest when the game is won.
    enum class Winnable { No, Yes, Unsettled };

    std::vector<UndoSnapshot> mUndo; // oldest first
    QString mName;
    StatClass mStats;          // as read when the game began (or last stored)
    bool mStatsUnread = false; // they could not be read: mStats is zeros until filled
    std::unique_ptr<GameTimerClass> mTimer;
    std::unique_ptr<GameScoreClass> mScore;
    bool mUsedUndo = false;
    bool mStarted = false;
    bool mWon = false;
    qint32 mExtraData = 0;
    std::unique_ptr<GameDetailsClass> mGameDetails;
    qint32 mGameNumber = 0;
    Winnable mWinnable = Winnable::No;
    std::unique_ptr<GameMovesClass> mMoves;

    // Set by the table when it has counted and announced this game's win,
    // so that a second win report changes nothing.
    bool mWinRecorded = false;

    // Tells this game from every other of the run, also one made later at
    // the same address.
    const quint64 mSerial = NextSerial();

protected:
    // For CheckPosition: sets *error (when given) and returns false.
    static bool Refuse(QString* error, const QString& why);
    // Moves every score the game holds (the current one, the one it started
    // from and each undo level's) by shift: the running total it continues
    // changed under it.
    void MoveRunningTotal(qint64 shift);
    // True when every card of the pile has that face (1 up, 2 down).
    static bool AllFaces(const std::vector<UndoCardClass>& pile, int face);
    // The pile is a column as dealt and played: face-down cards only at the
    // bottom, at most maxFaceDown of them, and a face-up card on top of a
    // pile that holds any card.
    static bool IsColumnWithFaceDownBelow(const std::vector<UndoCardClass>& pile, int maxFaceDown);
    // The pile of the stack in the layout (an empty one for a stack the
    // layout does not reach).
    static const std::vector<UndoCardClass>& PileOf(const StackPiles& piles, const StackRef& stack);

private:
    static quint64 NextSerial();
    // Applies an undo level that has been checked against the table.
    void ApplySnapshot(const UndoSnapshot& snapshot);
};
