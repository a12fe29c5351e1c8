#pragma once

// TableHarness: a table to play on in tests, without a real play window.
//
// What it sets up (and puts back when it goes):
// - a preferences database in a temporary file and the typed preferences
//   (Globals::gPrefsDatabase, Globals::gPrefs), so statistics, saved games,
//   card sizes and winnable lists are real and start empty;
// - a FakePlayWindow (Globals::gPlayWindow) that records the status texts,
//   the title, the Undo and Auto Play buttons, the rules text and every
//   question and notice the engine asks it for (a GameSheet each: the play
//   window words them, and its own tests check the words); a FakeGameFinder
//   that Globals::ShowGameFinderWindow makes current
//   (Globals::gGameFinderWindow);
// - a TableClass of the given size inside the fake window's widget, hidden
//   unless asked (drawing goes to its buffer either way);
// - a stepping tick source, so every slide finishes at once (each reading
//   of the tick counter moves on one tick); AdvanceTicks jumps ahead, for
//   example past the double-click time;
// - scripted answers for every question and notice: queue answers with
//   AnswerSheets, or give a function that sees each one; unanswered ones
//   get their action button. Every one is recorded in Sheets(). The engine
//   shows no dialog of its own: one that comes fails the test;
// - Globals::CreateGameObjectFromName, by default making a TestRulesClass
//   (tests/support/TestRulesClass.h) for each of the six game names; give
//   your own factory with SetGameFactory (the rules developers pass their
//   rules objects' factory), always followed by Construct().
//
// Typical use:
//
//     TableHarness h;                        // 800 x 600, hidden
//     h.SetGameFactory(MyRulesFactory);      // optional
//     h.NewGame("Klondike Deal 1", 7);       // the real NewGame road
//     h.DealInOrder("Free Cell", {"AS", "2S", "KH"});   // these drawn first
//     h.DragCard(0, 2, 4);                   // stack 0, third card from the
//                                            // bottom, onto stack 4
//     EXPECT_EQ(h.Dump(), "0: #7S AH\n1: ...");
//     h.Undo();
//     EXPECT_EQ(h.SaveAndResume(), "");      // saved, resumed, all came back
//
// The saved-game drivers (SaveAndResume, ResumeRecordsWithAMovedCard,
// ExpectSavedPositionResumedOrRefused) are shared by every game's rules
// tests; the game-specific checks come in as functions.
//
// One harness at a time: it owns the globals while it lives. Link
// testsupport_engine (quintell_test(... LIBS <your library> testsupport_engine)).
//
// Gestures go through Qt mouse events sent to the table (press, move with
// the button down, release, double-click, contextual click, leaving), so
// they take the same road as a player's. Points are the table's own
// pixels.

#include "cards/UndoDeckClass.h"
#include "engine/PlayWindowInterface.h"
#include "platform/MessageDialog.h"
#include "platform/Ticks.h"
#include "support/FakeGameFinder.h"
#include "support/QStringPrinter.h"
#include "support/StoreReads.h"

#include <QByteArray>
#include <QDateTime>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <ostream>

class GameClass;
class TableClass;
class GlobalPrefsClass;
class PrefsDatabaseClass;
class Random;

// A question or notice about the game that the engine asked the play window
// for: what happened, not its words.
struct GameSheet
{
    enum class Kind { RestartQuestion, NoSuchGame, Win, SavedGameUnrestorable, SavedGameLoaded, Notice };

    static GameSheet RestartQuestion() { return Of(Kind::RestartQuestion); }
    static GameSheet NoSuchGame(const QString& name) { return Of(Kind::NoSuchGame, name); }
    static GameSheet Win(const QString& game, int wins)
    {
        GameSheet sheet = Of(Kind::Win, game);
        sheet.wins = wins;
        return sheet;
    }
    static GameSheet SavedGameUnrestorable(const QString& game) { return Of(Kind::SavedGameUnrestorable, game); }
    static GameSheet SavedGameLoaded(const QString& game, bool winnable = false)
    {
        GameSheet sheet = Of(Kind::SavedGameLoaded, game);
        sheet.winnable = winnable;
        return sheet;
    }
    static GameSheet Notice(const QString& message, const QString& explanation = QString())
    {
        GameSheet sheet = Of(Kind::Notice);
        sheet.message = message;
        sheet.explanation = explanation;
        return sheet;
    }
    static GameSheet Of(Kind kind, const QString& game = QString())
    {
        GameSheet sheet;
        sheet.kind = kind;
        sheet.game = game;
        return sheet;
    }

    Kind kind = Kind::Notice;
    QString game;          // the game's name (NoSuchGame: the name asked for)
    int wins = 0;          // Win: the wins of the game, this one counted
    bool winnable = false; // SavedGameLoaded: a winnable deal
    QDateTime savedAt;     // SavedGameLoaded: when it was saved (not compared)
    QString message;       // Notice: the rules object's words
    QString explanation;

    bool operator==(const GameSheet& other) const
    {
        return kind == other.kind && game == other.game && wins == other.wins && winnable == other.winnable
               && message == other.message && explanation == other.explanation;
    }
};
void PrintTo(const GameSheet& sheet, std::ostream* out);

// The play window as the engine sees it, recording what it is told.
class FakePlayWindow : public PlayWindowInterface
{
public:
    FakePlayWindow();
    ~FakePlayWindow() override;

    void Show() override { ++mShowCount; }
    void Discard() override { ++mDiscardCount; }
    void SetTitle(const QString& text) override { mTitle = text; }
    void SetMovesText(const QString& text) override { mMovesText = text; }
    void SetScoreText(const QString& text) override { mScoreText = text; }
    void SetTimerText(const QString& text) override { mTimerText = text; }
    void SetStockText(const QString& text) override { mStockText = text; }
    void SetStackText(const QString& text) override { mStackText = text; }
    void ResetStatusText() override {}
    void EnableUndoButton() override { mUndoEnabled = true; }
    void DisableUndoButton() override { mUndoEnabled = false; }
    void SetAutoPlayEnabled(bool enabled) override { mAutoPlayEnabled = enabled; }
    void SetGameButtonsEnabled(bool enabled) override { mGameButtonsEnabled = enabled; }
    void MarkCardSize(int size) override { mCardSizeMarked = size; }
    void SetRulesText(const QString& styledText) override { mRulesText = styledText; }
    void ApplyTableColor(const QColor&) override {}
    void ApplyCardBack(int) override {}
    void ApplyScoreDisplay() override {}
    void ApplyClickLock() override {}
    // The play window's questions and saves are the play window's own
    // (tested with it): here the game in progress is counted as lost, unless
    // the test says otherwise with mSettle.
    bool SettleGameForNewGame(const QString& name) override;

    // Each is recorded in mSheets and answered by mAnswer, with SheetIsUp()
    // true while it waits, as the play window holds it.
    bool AskToRestart() override { return Ask(GameSheet::RestartQuestion()); }
    void TellNoSuchGame(const QString& name) override { Ask(GameSheet::NoSuchGame(name)); }
    void AnnounceWin(const QString& name, int wins) override { Ask(GameSheet::Win(name, wins)); }
    void TellSavedGameUnrestorable(const QString& name) override { Ask(GameSheet::SavedGameUnrestorable(name)); }
    void TellSavedGameLoaded(const QString& name, bool winnable, const QDateTime& savedAt) override;
    void ShowNotice(const QString& message, const QString& explanation) override
    {
        Ask(GameSheet::Notice(message, explanation));
    }
    bool SheetIsUp() const override { return mSheetsUp > 0; }

    std::function<bool(const QString& name)> mSettle;
    int mSettleCount = 0;
    // Sees each question or notice and answers it: true for its action
    // button ("Restart", "OK", "Play"). None: the action.
    std::function<bool(const GameSheet&)> mAnswer;
    std::vector<GameSheet> mSheets;
    std::unique_ptr<QWidget> mWidget;
    QString mTitle, mMovesText, mScoreText, mTimerText, mStockText, mStackText, mRulesText;
    bool mUndoEnabled = false;
    bool mAutoPlayEnabled = true; // as the toolbar makes it
    bool mGameButtonsEnabled = true;
    int mShowCount = 0;
    int mDiscardCount = 0;
    int mCardSizeMarked = 0; // the card size the View menu would mark; 0 for none yet

private:
    bool Ask(const GameSheet& sheet);

    int mSheetsUp = 0;
};

class TableHarness
{
public:
    struct Options
    {
        int width = 800;
        int height = 600;
        bool shown = false; // show the window (offscreen), so flips repaint
    };

    using GameFactory = std::function<std::unique_ptr<GameClass>(const QString& name)>;

    TableHarness();
    explicit TableHarness(const Options& options);
    ~TableHarness();

    TableHarness(const TableHarness&) = delete;
    TableHarness& operator=(const TableHarness&) = delete;

    TableClass& Table() { return *mTable; }
    GameClass* Game() const;
    FakePlayWindow& Window() { return *mWindow; }
    FakeGameFinder& Finder() { return mFinder; }
    PrefsDatabaseClass& Database();
    // The file behind Database().
    QString DatabasePath() const { return mConfig.filePath(QStringLiteral("test.prefs")); }
    GlobalPrefsClass& Prefs();

    // Opens the fake game finder (Globals::gGameFinderWindow) on that game.
    void OpenGameFinder(const QString& selected);

    // --- Games ------------------------------------------------------------

    // The rules objects Globals::CreateGameObjectFromName makes; null: the
    // TestRulesClass for the six names.
    void SetGameFactory(GameFactory factory);
    // The table's NewGame (0: a random deal); the current game after it.
    GameClass* NewGame(const QString& name, int number);
    // NewGame, the game in progress dropped first instead of settled.
    GameClass* NewGameDropping(const QString& name, int number);
    // A new game (deal number 1) whose deck hands out these cards first, in
    // this order ("AS", "10H", "KD"; rank A 2..10 J Q K, suit C D H S), the
    // rest following in the order deal 1 leaves them; dealt by the program's
    // own road: a new rules object, its InitialDeal. Settles no game in
    // progress: the current game is dropped. No undo levels, not started.
    GameClass* DealInOrder(const QString& name, const QStringList& cardsDrawnFirst);

    // --- Gestures ------------------------------------------------------------

    void Press(int x, int y, Qt::MouseButton button = Qt::LeftButton);
    void DragTo(int x, int y); // a move with the button down
    void Release(int x, int y, Qt::MouseButton button = Qt::LeftButton);
    void Move(int x, int y);         // a move with no button down
    void Leave();                    // the pointer leaves the table
    void Click(int x, int y);        // press and release
    void DoubleClick(int x, int y);  // as the system sends one
    void ContextClick(int x, int y); // right button press and release
    // Press at `from`, drag through the midpoint to `to`, release there.
    void Drag(QPoint from, QPoint to);

    // A point on the visible part of the card `index` (from the bottom) of
    // the stack: one pixel below its top edge, in the middle.
    QPoint CardPoint(int stackId, int index) const;
    // The point at which a run grabbed at CardPoint(stackId, index) must be
    // released for its bottom card to lie where targetId takes its next
    // card (so targetId is the largest overlap).
    QPoint DropPoint(int stackId, int index, int targetId) const;
    // Drags that card (and the cards on it) onto the target stack: press,
    // drag, release. True when the card left its stack.
    bool DragCard(int stackId, int index, int targetId);
    // Lifts the top card of a stack and drags it a little way, holding the
    // button: the first stack, from `first` on (in turn, round the table),
    // that `liftable` accepts and whose top card is face up. True when a run
    // is lifted (the table's drag stack is up); else the button is let go.
    bool LiftTopCard(int first, const std::function<bool(int stackId)>& liftable);

    // --- Commands ------------------------------------------------------------

    void Undo();
    void Restart(); // the command: answers its sheet with the next answer
    void AutoPlay();

    // --- Saved games ---------------------------------------------------------------

    // The card records of a snapshot in stack and place order: the table as
    // a record describes it, whatever the order of the deck.
    static std::vector<UndoCardClass> ByPlace(UndoDeckClass deck);

    // Saves the game in progress through the table, as quitting does, and
    // takes the stored record out of the file again (so that the next deal
    // is dealt, not resumed). Empty, with the fault, when nothing was stored.
    QByteArray SaveAndTakeRecord(QString* fault = nullptr);

    // Saves the game in progress and resumes it through the table, as
    // quitting and starting again do: the table lets its game go and
    // LoadGame brings the stored one back. With `liftARun`, that is called
    // before the save; when it lifted a run (the run goes back where it was
    // lifted from), the button is let go over the resumed game, where nothing
    // must move, and *resumedMidDrag is set. Everything must come back card
    // by card: every stack, every card record, every undo level (cards,
    // score, moves, the rules' value), the score, the moves, the clock, the
    // flags and the deal number. Empty when all came back, else the faults.
    // The stored record is taken out of the file after the resume (it would
    // stay until the game is settled), so that the next deal is dealt.
    QString SaveAndResume(const std::function<bool()>& liftARun = {}, bool* resumedMidDrag = nullptr);

    // How many records with a moved card came back, and how many were refused.
    struct MovedCardTotals
    {
        int resumed = 0;
        int refused = 0;
        // More of each than given (both kinds of record were met), and both
        // counts recorded as properties of the test.
        void ExpectMoreThan(int refusedAbove, int resumedAbove) const;
    };
    // Resumes `rounds` records drawn from `records` (saved games of `game`
    // written by real play), each with one card moved (RecordMutation): a
    // record the position check accepts is stored and resumed through the
    // table; of those it refuses every twentieth too, and the table must
    // refuse it as well. A resumed record must show exactly the cards it
    // describes, and positionFaults() must be empty for its position and
    // for each of its undo levels, newest first. below(n) draws a number in
    // 0..n-1. Starts a game of `game` first.
    void ResumeRecordsWithAMovedCard(const QString& game, const std::vector<QByteArray>& records, int rounds,
                                     const std::function<int(int)>& below,
                                     const std::function<QString()>& positionFaults, MovedCardTotals& totals);

    // A position saved as the game of deal 7, and whether the rules can
    // reach it.
    struct SavedPosition
    {
        QString game;
        std::function<void()> arrange; // lays the position out on the dealt game
        bool possible = true;          // resumed; else refused as a whole
        bool asUndoLevel = false;      // stored as the undo level under the deal
        bool won = false;              // the record says the game is won
    };
    // Deals deal 7, lays the position out, stores it as the saved game and
    // starts the game as a player does (a new game with no number). A
    // possible position comes back as laid out (after one undo when kept as
    // an undo level) with the notice that it was loaded; an impossible one
    // is refused as a whole with the notice that it could not be restored:
    // a new deal, sound by newDealFaults() (empty when sound), not started,
    // with no undo levels.
    void ExpectSavedPositionResumedOrRefused(const SavedPosition& position,
                                             const std::function<QString()>& newDealFaults);

    // --- Time and sheets -------------------------------------------------------

    Platform::SteppingTickSource& Ticks() { return mTicks; }
    void AdvanceTicks(qint64 ticks) { mTicks.mNow += ticks; }

    // Answers for the next questions and notices, in order; then the action
    // button.
    void AnswerSheets(std::initializer_list<Platform::MessageAnswer> answers);
    // Sees every question and notice (after it is recorded) and answers it;
    // replaces the queue while set.
    void OnSheet(std::function<Platform::MessageAnswer(const GameSheet&)> answerer);
    // Every question and notice the engine asked the play window for.
    const std::vector<GameSheet>& Sheets() const { return mWindow->mSheets; }

    // --- Observation --------------------------------------------------------------

    // One line per stack, "ID: cards" from the bottom up, a face-down card
    // marked with '#': "0: #7S AH\n1: \n2: KD QC".
    QString Dump() const;
    QString StackDump(int stackId) const;
    // The card name ("AS", "10H") of a card, and back: the rank of "A",
    // "2".."10", "J", "Q", "K" and the suit of 'C', 'D', 'H', 'S' (0 for
    // anything else).
    static QString CardName(int rank, int suit);
    static int ParseRank(const QString& text);
    static int ParseSuit(QChar c);
    int Score() const;
    int Moves() const;
    int UndoLevels() const;
    bool Won() const;
    int ShowPlayWindowCount() const { return mShowPlayWindowCount; }

private:
    void SendMouse(int type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons);

    Options mOptions;
    QTemporaryDir mConfig;
    std::unique_ptr<FakePlayWindow> mWindow;
    FakeGameFinder mFinder;
    TableClass* mTable = nullptr; // a child of the fake window's widget
    Platform::SteppingTickSource mTicks{1};
    GameFactory mFactory;
    std::deque<Platform::MessageAnswer> mAnswers;
    std::function<Platform::MessageAnswer(const GameSheet&)> mAnswerer;
    Qt::MouseButtons mButtons = Qt::NoButton;
    int mShowPlayWindowCount = 0;
};
