#pragma once

#include "cards/BufferedCanvasClass.h"
#include "cards/CardTableInterface.h"
#include "cards/CardsTypes.h"
#include "cards/UndoDeckClass.h"
#include "store/StoreReport.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class GameClass;
class PlayWindowInterface;
class QMouseEvent;

// The play surface: the play window's control "Table", reachable everywhere
// as Globals::gTable. It owns the game in progress (mCurrentGame) and what
// it plays with: the deck, the stacks in creation order (a stack's index in
// mStacks is its stack ID), the twenty placeholders, the drag stack, the
// card back, the stack-full marker and the card size. Cards, stacks and
// placeholders draw into its off-screen buffer; the screen changes only when
// the buffer is flipped.
//
// The table turns mouse input into calls on the rules object (press, drag,
// release, double and contextual clicks; click lock), slides cards, carries
// the game commands (undo, restart, automatic play), starts, saves, resumes
// and wins games, and switches card sizes. Its source files: TableClass.cpp
// (set-up, drawing, slides, commands, card size), TableInput.cpp (mouse
// input, click lock and the drag) and TableSession.cpp (a new game, the
// win, saving and resuming).
//
// What the rules objects use (see GameClass.h for how a rules object is
// written):
//   layout     InitializeStacks, CreateStack(kind), GetCardWidth/Height,
//              width()/height(), mDeck
//   moves      SelectCard (at a press), GetStacksOverlappedByDragStack and
//              MoveSelectedCardTo (at a release), MoveCardToStackAnimated,
//              RedealStackToStack, MoveStackToStackAnimated, mDragStack
//   messages   ShowMessage, ShowWin, FlipBuffer
//
// Cards and stacks are passed by value: passing a stack's own link (say
// stack->mTopCard, which the move itself changes) is safe.
//
// Anything that reaches a table without a current game (before the first
// deal, or after a saved game failed to restore) does nothing.
class TableClass : public BufferedCanvasClass, public CardTableInterface
{
    Q_OBJECT

public:
    // Placeholder kinds: 0 blank, 1..13 ace..king, 14 "X", 15 "O", 16 "R",
    // 17 "Redeal", 18 none (no outline, no area), 19 none.
    static constexpr int kPlaceholderCount = 20;
    static constexpr int kNoPlaceholder = 18;
    // The length of the card and drag-stack slides, in ticks (1/60 s).
    static constexpr int kSlideTicks = 5;

    // Sets the table up (Event_Open): Initialize, which makes this table
    // Globals::gTable (and the card model's drawing surface and card
    // table). The window that holds it sizes and places it.
    explicit TableClass(QWidget* parent = nullptr);
    ~TableClass() override;

    // What a caller re-checks after a call that may run the event loop: a
    // store call that waits for another program's lock on the preferences
    // file (README, "While the store waits"), a sheet, a slide, a move that
    // may end in a win. Meanwhile the table may have gone with its window,
    // or show another game (or none). Made before the call, asked after it:
    //
    //     const StillShowing still(this); // the table and the game it shows now
    //     const GameClass::Winnable winnable = WinnableFromList(name, number);
    //     if (!still.SameGame())
    //         return; // touch neither the table nor the game
    //     game->mWinnable = winnable;
    //
    // The play window asks through its table, which lives and dies with it.
    class StillShowing
    {
    public:
        // The table and the game it shows now, or the game given.
        explicit StillShowing(TableClass* table);
        StillShowing(TableClass* table, const GameClass* game);
        // The table is still there: its members may be used.
        bool Alive() const { return !mTable.isNull(); }
        // The table is still there and still shows that game (known by its
        // serial: a new game made where a deleted one was is another game).
        bool SameGame() const;

    private:
        QPointer<TableClass> mTable;
        quint64 mGame; // the game's serial, 0 for none
    };

    // --- Set-up, stacks and drawing -----------------------------------------

    void Event_Open();
    // Registers the table in the globals, makes the buffer, the card back,
    // the stack-full marker and the twenty placeholders, takes the
    // background colour from the preferences.
    void Initialize();
    // Erases the buffer and draws every stack in stack-ID order (never the
    // drag stack); with flip, shows the buffer.
    void Draw(bool flip);
    // A new stack with the next stack ID and the placeholder of that kind
    // (0..19; any other kind gets none), appended to mStacks.
    StackRef CreateStack(int kind);
    // The stack with that ID, or null for an ID the table does not have.
    StackRef GetStackFromID(int id) const;
    // Destroys every stack; IDs start again at 0. The deck, the
    // placeholders, the drag stack and the game stay.
    void InitializeStacks();
    // Stores the colour and retints the placeholders from the
    // background-colour preference; draws nothing.
    void SetBackgroundColor(const QColor& color) override;

    // --- Mouse input (the widget's events call these) -----------------------

    // A press: True when it opened a click cycle (its drag and release
    // events follow). A contextual press is a double-click at once.
    bool Event_MouseDown(int x, int y, bool contextual = false);
    void Event_MouseDrag(int x, int y);
    void Event_MouseUp(int x, int y, bool contextual = false);
    void Event_MouseMove(int x, int y);
    void Event_MouseExit();

    // The help text of the last stack under the point, to the status line.
    void CheckForStackHelpText(int x, int y);
    // The same for where the pointer rests on the table, without an event
    // from it (a new game, a new layout): no text while the pointer is off
    // the table or no game is on it. Nothing changes while a run is lifted
    // or the game is won.
    void ShowStackHelpUnderPointer();
    // True while click lock holds a lifted run between its two clicks.
    bool CheckForClickLockCycle() const;
    // Called when the click-lock preference has changed: a run held by
    // click lock goes back to its stack and the two-click state is reset.
    // (The table also notices the change at the next mouse event.)
    void ClickLockPreferenceChanged();

    // --- Drag and drop -------------------------------------------------------

    // Remembers the card the rules picked at a press; it is lifted (with the
    // cards on it) into the drag stack at the first drag.
    void SelectCard(CardRef card);
    // Empties the list and fills it with the stacks the dragged run's bottom
    // card overlaps, ordered by overlap area, smallest first (equal areas in
    // stack-ID order). Offer the run from the back of the list. Without a
    // drag stack (or stacks) the list is left as it came.
    void GetStacksOverlappedByDragStack(std::vector<StackRef>& stacks) const;
    // Slides the dragged run onto the stack and adds it there; the source
    // stack turns its new top card up when it flips automatically; the drag
    // stack is gone afterwards. Nothing without a drag stack or stack.
    void MoveSelectedCardTo(StackRef stack);
    // Lifts the card and the cards on it and slides them onto the stack.
    void MoveStackToStackAnimated(CardRef card, StackRef stack);

    // --- Animated moves ------------------------------------------------------

    // Slides a picture from (fx, fy) to (tx, ty) in `ticks` ticks, drawing
    // and flipping at every step; the last step lies exactly on the target.
    // While a termination is requested only that last step is drawn.
    // Afterwards the buffer holds the background again, the screen still
    // shows the picture until the next flip.
    void AnimatePicture(const QImage& picture, int fx, int fy, int tx, int ty, int ticks);
    // Slides the drag stack so that its bottom card ends at (x, y).
    void AnimateDragStack(int x, int y) override;
    // Takes the card (with the cards on it) off its stack, slides it to the
    // target's next place (as its back while face down) and adds it there;
    // face > 0 sets its face. The buffer is drawn, not flipped: call
    // FlipBuffer after the moves.
    void MoveCardToStackAnimated(CardRef card, StackRef target, int face);
    // Moves every card of `from` onto `to`, top card first (so the order is
    // reversed), each given `face`; no animation, not flipped.
    void RedealStackToStack(StackRef from, StackRef to, int face);
    // The placeholder of kind `rank` (0..19) for the stack.
    void SetStackPlaceholderFromRank(StackRef stack, int rank);

    // --- Commands and messages ----------------------------------------------

    void GameAutoPlay();
    void GameUndo();
    // The play window asks first; on "Restart" the game goes back to its
    // deal. Without a play window nothing happens.
    void GameRestart();
    // A notice of the rules object's own, with one "OK" button, on the play
    // window.
    void ShowMessage(const QString& message, const QString& explanation);

    // --- Games ---------------------------------------------------------------

    // Starts a game of that name: the play window settles the game in
    // progress first (asks, saves or counts it as the preferences say;
    // PlayWindowInterface::SettleGameForNewGame), then the card size and the
    // pictures are prepared and the saved game of that name is resumed, or
    // `number` dealt (0: a random deal). A deal is a winnable deal when the
    // game's winnable list holds its number (settled at once for a typed
    // number, else when the game is resumed or won; SettleWinnable). While the
    // store cannot say whether a saved game of that name waits (the player
    // has been told) nothing changes: the game in progress stays, and a play
    // window that is not up stays down. Refused with a beep while a sheet
    // shows on the play window; refused with a message for a name that is
    // no game.
    void NewGame(const QString& name, int number);
    // Ends a won game (the rules object has set mWon): clock stopped, the
    // win counted and announced once, the deal marked won when it is in the
    // winnable list or else queued for upload, the game finder shown on the
    // statistics. A deal the list cannot tell of yet is marked won (should
    // the list hold it) and decided once the list can be read.
    void ShowWin();
    // Stores the current game as the saved game of its name, in the
    // preferences file, with whether its deal is winnable (a flag not
    // settled yet stores as not: the resumed game settles it again). False
    // when there is no game or the file did not take it; *why (when given)
    // then says why, for the question that follows.
    bool SaveGame(StoreReport* why = nullptr);
    // Gives the current game up: counted as lost (once; its saved game, if
    // it was resumed, goes with it), and the game finder's statistics
    // refreshed when it shows that game.
    void RecordGameAsLost();
    // What became of a try to resume a saved game.
    enum class Resume {
        Resumed,    // the saved game is on the table
        NotResumed, // there was none, or it could not be restored (deleted and reported)
        Unreadable, // the store cannot say now (the player has been told); its row stays
    };
    // Resumes the saved game of that name. A stored game that cannot be
    // restored (no record, an impossible position or deal number) is
    // deleted and reported; the caller deals a new game. The row stays
    // until a save replaces it or the game is settled.
    Resume LoadGame(const QString& name);
    // Settles from the winnable list what the table could not tell while
    // the list could not be read: whether the current deal is winnable, and
    // for each deal won meanwhile, whether it is counted as a winnable win
    // (it was marked won already) or queued for upload. Also fills the
    // statistics the current game could not read as it began. Nothing for
    // what still cannot be read. The store asks for it once the file can
    // be read again.
    void SettleWinnable();

    // --- Undo support ----------------------------------------------------------

    // A snapshot of every card of the deck, in deck order.
    UndoDeckClass GetUndoDeck() const;
    // True when the records describe exactly the cards of the deck, on
    // stacks the current game has, each stack's cards at places 0..k - 1.
    // (Whether the game's rules can reach the position is asked of saved
    // games, undo levels included, when they are resumed.)
    bool CanRestore(const UndoDeckClass& records, QString* error = nullptr) const;
    // Gives deck card i the record i (after a fresh deck of the game's packs
    // at the current size); a running drag is dropped first.
    void ApplyCardRecords(const UndoDeckClass& records);
    // Rebuilds the stacks from the cards' stack IDs and orders through the
    // game's Initialize, then SetDataAfterRestore, redraws and titles the
    // window. False (and nothing changed) when a card names no stack.
    bool Restore();

    // --- Card size -------------------------------------------------------------

    // Switches every picture to the size, lays out, redraws and stores the
    // size for the current game.
    void ChangeCardSize(int size);
    // Only sets the code and the View-menu marks.
    void SetCardSize(int size);
    void CardSizeGrow();
    void CardSizeShrink();

    // --- CardTableInterface ------------------------------------------------------

    int TableWidth() const override { return width(); }
    int TableHeight() const override { return height(); }
    // The card size of the current code (its card mask); 0 for no code.
    int GetCardWidth() const override;
    int GetCardHeight() const override;
    DragStackClass* GetDragStack() const override { return mDragStack.get(); }
    StackFullMarkerClass* GetStackFullMarker() const override { return mStackFullMarker.get(); }
    CardbackClass* GetCardback() const override { return mCardback.get(); }
    DeckClass* GetDeck() const override { return mDeck.get(); }
    int GetGameNumber() const override;

    // --- Fields ------------------------------------------------------------------

    std::unique_ptr<DeckClass> mDeck;
    std::vector<StackRef> mStacks;
    std::unique_ptr<GameClass> mCurrentGame;
    // Won deals the winnable list could not tell of when they were won
    // (game name, deal number): SettleWinnable decides them.
    QList<std::pair<QString, qint32>> mUnsettledWins;
    DragStackRef mDragStack;
    int mNextStackID = 0;
    std::unique_ptr<CardbackClass> mCardback;
    int mCardSize = 0;
    std::unique_ptr<StackFullMarkerClass> mStackFullMarker;

    // The placeholder of that kind (see kPlaceholderCount), or null.
    PlaceholderClass* Placeholder(int kind) const;

protected:
    // A paint the surface did not cause itself: a new buffer when the size
    // or the device pixel ratio changed, the stacks laid out and drawn, the
    // drag stack over them.
    void Event_Paint() override;
    // A buffer of another device pixel ratio: every picture taken again.
    void Event_PixelRatioChanged() override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The play window (Globals::gPlayWindow), or null while there is none.
    static PlayWindowInterface* PlayWindow();
    void InitializePlaceholders();
    // The table is left without a game: the window's title is the
    // program's name, and the buttons that act on a game are off.
    void ShowNoGame();
    // True while the buffer has the control's size and device pixel ratio.
    bool BufferFitsControl() const;
    void CreateDragStack(CardRef card);
    void DestroyDragStack();

    void MouseDown(int x, int y);
    void MouseDrag(int x, int y);
    void MouseUp(int x, int y);
    void MouseDoubleClick(int x, int y);
    void MouseMove(int x, int y);
    void MouseExit();
    void MouseRightClick(int x, int y);

    // Click lock as read at this event; a change since the last event
    // returns a held run first.
    bool UseClickLock();
    bool AlwaysAutoPlay() const;
    bool GameIsWon() const;
    void ReturnHeldRun();
    // Closes a click cycle whose release never came (swallowed by a sheet).
    void CloseLostClickCycle();

    // The timed slide shared by the two animations.
    template <typename Step>
    void Slide(int fx, int fy, int tx, int ty, int ticks, Step step);

    // Tells the play window the card size now in use, for its menu marks.
    void MarkCardSize(int size);
    // The logical size of the current code's card mask; 0 x 0 for no code.
    QSize CardMaskSize() const;
    void ResizePictures(int size);
    // The Auto Play button: usable while the current game plays to the
    // foundations and is not won.
    void SetAutoPlayButton();
    // Deletes the stored game of that name and tells the player.
    void DiscardUnrestorableGame(const QString& name);
    void SetTitleForCurrentGame(const QString& name);

    std::vector<std::unique_ptr<PlaceholderClass>> mPlaceholders;
    qint64 mLastClickTicks = 0;
    int mLastMouseUpX = 0;
    int mLastMouseUpY = 0;
    CardRef mSelectedCard;
    bool mMouseClickCycleInProgress = false;
    int mLastMouseDragX = 0;
    int mLastMouseDragY = 0;
    int mLastMouseDownX = 0;
    int mLastMouseDownY = 0;
    bool mClickLockFirstMouseDown = false;
    bool mClickLockFirstMouseUp = false;

    bool mClickLockWasOn = false;   // click lock at the last event
    int mCycleButton = 0;           // the Qt button that opened the cycle
    bool mHadFirstClick = false;    // a release has set mLastClickTicks
    bool mSettlingWinnable = false; // SettleWinnable is under way
    bool mStackHelpQueued = false;  // a paint has asked for the help under the pointer
};
