/*
 * Puts up a test table and takes it down again. The constructor moves the store globals aside and
 * puts in a fresh preferences database kept in a temporary directory. It also installs a stepping
 * tick source, a dialog answerer that fails the test, and a fake play window whose sheets are
 * answered by a function or a queue, then builds a TableClass inside that window's widget; the
 * destructor reverses each step and puts the saved globals back. Gestures become Qt mouse events
 * sent straight to the table, and mButtons carries the held buttons from Press through DragTo to
 * Release. The saved-game drivers save through the table, read the stored record back, and compare
 * what LoadGame resumes.
 */
#include "support/TableHarness.h"

#include "support/RecordMutation.h"
#include "support/TestRulesClass.h"

#include "cards/CardClass.h"
#include "cards/CardPictures.h"
#include "cards/DeckClass.h"
#include "cards/StackClass.h"
#include "engine/EngineGlobals.h"
#include "engine/GameClass.h"
#include "engine/GameDetailsClass.h"
#include "engine/SavedGameRecord.h"
#include "engine/TableClass.h"
#include "store/GlobalPrefsClass.h"
#include "store/PrefsDatabaseClass.h"
#include "store/StoreGlobals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTest>

#include <algorithm>
#include <optional>

namespace {

// The store objects the harness replaced, put back when it goes.
struct SavedGlobals
{
    // The objects taken from the globals at construction; either may be null, and whatever is here
    // is moved back in the destructor.
    std::unique_ptr<GlobalPrefsClass> prefs;
    std::unique_ptr<PrefsDatabaseClass> database;
};

// A function-local static, so every harness shares one slot: a second harness built while one
// lives would move the first one's replacements in here, and the originals would be lost.
SavedGlobals& Saved()
{
    static SavedGlobals saved;
    return saved;
}

} // namespace

// --- FakePlayWindow -----------------------------------------------------------

void PrintTo(const GameSheet& sheet, std::ostream* out)
{
    // Indexed by the kind's numeric value, so the order must follow GameSheet::Kind's declaration:
    // six names for six kinds.
    static const char* const kKinds[] = {"restart question",        "no such game",      "win",
                                         "saved game unrestorable", "saved game loaded", "notice"};
    *out << kKinds[int(sheet.kind)];
    if (!sheet.game.isEmpty())
        *out << " " << sheet.game.toStdString();
    // Only a Win sets wins; the other kinds would always print 0.
    if (sheet.kind == GameSheet::Kind::Win)
        *out << ", win " << sheet.wins;
    if (sheet.winnable)
        *out << ", winnable";
    if (!sheet.message.isEmpty())
        *out << " \"" << sheet.message.toStdString() << "\"";
    if (!sheet.explanation.isEmpty())
        *out << " \"" << sheet.explanation.toStdString() << "\"";
}

FakePlayWindow::FakePlayWindow() : mWidget(std::make_unique<QWidget>()) {}

FakePlayWindow::~FakePlayWindow() = default;

// Each call is counted; a test's mSettle decides alone, otherwise any table's current game is
// recorded as lost and the new game may go ahead.
bool FakePlayWindow::SettleGameForNewGame(const QString& name)
{
    ++mSettleCount;
    if (mSettle)
        return mSettle(name);
    if (Globals::gTable)
        Globals::gTable->RecordGameAsLost();
    return true;
}

// The factory takes no time, so savedAt is set afterwards; operator== ignores it, so a test can
// still expect GameSheet::SavedGameLoaded(name, winnable).
void FakePlayWindow::TellSavedGameLoaded(const QString& name, bool winnable, const QDateTime& savedAt)
{
    GameSheet sheet = GameSheet::SavedGameLoaded(name, winnable);
    sheet.savedAt = savedAt;
    Ask(sheet);
}

// Recorded before it is answered, so an answerer that looks at Sheets() already sees it. The
// rollback raises mSheetsUp only while the answer runs, so a nested sheet raises it further and
// SheetIsUp() turns false once every answer has returned. With no mAnswer the action button is
// taken.
bool FakePlayWindow::Ask(const GameSheet& sheet)
{
    mSheets.push_back(sheet);
    const QScopedValueRollback up(mSheetsUp, mSheetsUp + 1);
    return mAnswer ? mAnswer(sheet) : true;
}

// --- TableHarness -----------------------------------------------------------------

TableHarness::TableHarness() : TableHarness(Options()) {}

// The old globals are moved out before the new ones are made, so they survive. The database file
// lies in mConfig, a member built before this body runs. The new prefs load only once both new
// globals are in place.
TableHarness::TableHarness(const Options& options) : mOptions(options)
{
    Saved().prefs = std::move(Globals::gPrefs);
    Saved().database = std::move(Globals::gPrefsDatabase);
    Globals::gPrefs = std::make_unique<GlobalPrefsClass>();
    Globals::gPrefsDatabase = std::make_unique<PrefsDatabaseClass>(mConfig.filePath(QStringLiteral("test.prefs")));
    Globals::gPrefs->LoadPrefs();

    // Each reading of mTicks, built with a step of 1, moves it on one tick.
    Platform::SetTickSource(&mTicks);
    // Every word to the player is the play window's.
    Platform::SetMessageAnswerer([](QWidget*, const Platform::MessageDialog& dialog) {
        // A stray dialog fails the test but is still answered with its action, so the engine
        // carries on.
        ADD_FAILURE() << "the engine showed a dialog of its own: " << dialog.message.toStdString();
        return Platform::MessageAnswer::Action;
    });

    mWindow = std::make_unique<FakePlayWindow>();
    // An answerer set with OnSheet wins; otherwise the oldest queued answer is used up; otherwise
    // the action. Only MessageAnswer::Action maps to true.
    mWindow->mAnswer = [this](const GameSheet& sheet) {
        if (mAnswerer)
            return mAnswerer(sheet) == Platform::MessageAnswer::Action;
        if (!mAnswers.empty()) {
            const Platform::MessageAnswer answer = mAnswers.front();
            mAnswers.pop_front();
            return answer == Platform::MessageAnswer::Action;
        }
        return true;
    };
    mWindow->mWidget->resize(options.width, options.height);
    Globals::gPlayWindow = mWindow.get();
    Globals::gGameFinderWindow = nullptr;
    // Showing the play window is only counted; the fake window's own mShowCount is not touched.
    Globals::ShowPlayWindow = [this] { ++mShowPlayWindowCount; };
    // Counts the call and makes mFinder current; a tab of -1 leaves the finder's tab as it was.
    Globals::ShowGameFinderWindow = [this](int tab) {
        ++mFinder.mShowCount;
        Globals::gGameFinderWindow = &mFinder;
        if (tab > -1)
            mFinder.SetTab(tab);
    };
    // The default factory goes in before the table exists, so the global is never empty while the
    // table lives.
    SetGameFactory(nullptr);

    // Parented to the widget, which owns and deletes it; mTable is only a view.
    mTable = new TableClass(mWindow->mWidget.get());
    mTable->setGeometry(0, 0, options.width, options.height);
    mTable->InitializeBuffer();
    if (options.shown) {
        mWindow->mWidget->show();
        (void)QTest::qWaitForWindowExposed(mWindow->mWidget.get());
    }
}

// The answerer goes first, so nothing shown during teardown reaches a harness that is half gone.
TableHarness::~TableHarness()
{
    Platform::SetMessageAnswerer(nullptr);
    // The table goes with the window's widget; it clears its globals.
    mTable = nullptr;
    // Deleting the widget deletes the table, so mTable is cleared before this and Game() returns
    // null afterwards.
    mWindow->mWidget.reset();
    Globals::gPlayWindow = nullptr;
    Globals::gGameFinderWindow = nullptr;
    Globals::ShowPlayWindow = nullptr;
    Globals::ShowGameFinderWindow = nullptr;
    // The factory lambda captures this, so it must not outlive the harness.
    Globals::CreateGameObjectFromName = nullptr;
    Platform::SetTickSource(nullptr);
    if (Globals::gPrefs)
        Globals::gPrefs.reset();
    if (Globals::gPrefsDatabase) {
        Globals::gPrefsDatabase->Release();
        Globals::gPrefsDatabase.reset();
    }
    // Restores exactly what the constructor took, null included.
    Globals::gPrefs = std::move(Saved().prefs);
    Globals::gPrefsDatabase = std::move(Saved().database);
}

// Null when there is no table or no current game.
GameClass* TableHarness::Game() const
{
    return mTable ? mTable->mCurrentGame.get() : nullptr;
}

// Dereferenced without a check: valid only while the harness holds the global.
PrefsDatabaseClass& TableHarness::Database()
{
    return *Globals::gPrefsDatabase;
}

GlobalPrefsClass& TableHarness::Prefs()
{
    return *Globals::gPrefs;
}

// Unlike ShowGameFinderWindow, this does not count a show or change the tab.
void TableHarness::OpenGameFinder(const QString& selected)
{
    mFinder.mSelected = selected;
    Globals::gGameFinderWindow = &mFinder;
}

void TableHarness::SetGameFactory(GameFactory factory)
{
    // Null falls back to the test rules: a name IsGameName rejects makes no game.
    if (!factory) {
        factory = [](const QString& name) -> std::unique_ptr<GameClass> {
            if (!GameDetailsClass::IsGameName(name))
                return nullptr;
            return std::make_unique<TestRulesClass>(name);
        };
    }
    mFactory = std::move(factory);
    // The global calls mFactory through this, so a later SetGameFactory takes effect without
    // reinstalling it; Construct runs on every game that is made, so factories must return
    // unconstructed objects.
    Globals::CreateGameObjectFromName = [this](const QString& name) -> std::unique_ptr<GameClass> {
        std::unique_ptr<GameClass> game = mFactory(name);
        if (game)
            game->Construct();
        return game;
    };
}

GameClass* TableHarness::NewGame(const QString& name, int number)
{
    mTable->NewGame(name, number);
    return Game();
}

// Clears mStarted on any current game before the table's NewGame sees it.
GameClass* TableHarness::NewGameDropping(const QString& name, int number)
{
    if (GameClass* game = Game())
        game->mStarted = false;
    return NewGame(name, number);
}

GameClass* TableHarness::DealInOrder(const QString& name, const QStringList& cardsDrawnFirst)
{
    // Deal 1 is dealt first, so the deck lies in deal 1's order before the cards are picked out of
    // it.
    if (!NewGameDropping(name, 1))
        return nullptr;

    DeckClass& deck = *mTable->mDeck;
    // Working on a copy: picked cards leave `rest`, while deck.mDeck is replaced only at the end.
    std::vector<CardRef> rest = deck.mDeck;
    std::vector<CardRef> first;
    for (const QString& text : cardsDrawnFirst) {
        // The last character is the suit and the rest the rank: "10H" gives rank 10 and suit 3.
        // Empty text gives rank 0 and suit 0, which matches no card.
        const int rank = ParseRank(text.left(text.size() - 1));
        const int suit = text.isEmpty() ? 0 : ParseSuit(text.back());
        bool found = false;
        for (auto it = rest.begin(); it != rest.end(); ++it) {
            // The first match is taken out of `rest`, so naming one card twice succeeds only if
            // the deck holds another copy of it.
            if ((*it)->mRank == rank && (*it)->mSuit == suit) {
                first.push_back(*it);
                rest.erase(it);
                found = true;
                break;
            }
        }
        // A missing card fails the test but the deal goes on without it.
        EXPECT_TRUE(found) << "no card left for " << text.toStdString();
    }
    // DrawCard hands out from the end of the list.
    std::vector<CardRef> order = rest;
    // Appended in reverse, so the first card named ends up last: {"AS", "2S"} gives [...rest, 2S,
    // AS], and drawing from the end yields AS, then 2S.
    for (auto it = first.rbegin(); it != first.rend(); ++it)
        order.push_back(*it);

    // As the table deals a new game: a new rules object deals the deck (a
    // rules object deals once; dealing again would count its deal twice).
    const GameClass::Winnable winnable = Game()->mWinnable;
    mTable->mCurrentGame.reset();
    deck.mDeck = order;
    // Every card is set to face 2, the value StackDump marks '#', and cut loose from its stack and
    // its neighbour, so InitialDeal starts from loose cards.
    for (const CardRef& card : deck.mDeck) {
        card->mFace = 2;
        card->mNextCard.reset();
        card->mStack.reset();
    }
    // The index of the last card; an empty deck gives -1.
    deck.mTopCardIndex = int(deck.mDeck.size()) - 1;
    mTable->mCurrentGame = Globals::CreateGameObjectFromName(name);
    GameClass* game = Game();
    if (!game)
        return nullptr;
    // Set by hand, since this rules object was never given a deal number.
    game->mGameNumber = 1;
    game->mWinnable = winnable;
    game->InitialDeal();
    mTable->Draw(true);
    // The fresh game has no undo levels, so the button is turned off as a new deal would leave it.
    mWindow->DisableUndoButton();
    return game;
}

// --- Gestures -----------------------------------------------------------------------

void TableHarness::SendMouse(int type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    const QPointF local(x, y);
    // The same table point serves as local and, mapped, as global position; no keyboard modifiers.
    QMouseEvent event(QEvent::Type(type), local, mTable->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(mTable, &event);
}

void TableHarness::Press(int x, int y, Qt::MouseButton button)
{
    // Qt's press event reports the buttons held after the press, this one included.
    mButtons |= button;
    SendMouse(QEvent::MouseButtonPress, x, y, button, mButtons);
}

void TableHarness::DragTo(int x, int y)
{
    // With no button held a left button is reported, so the move still counts as a drag.
    SendMouse(QEvent::MouseMove, x, y, Qt::NoButton, mButtons == Qt::NoButton ? Qt::LeftButton : mButtons);
}

void TableHarness::Release(int x, int y, Qt::MouseButton button)
{
    // A release reports the buttons still held after it.
    mButtons &= ~button;
    SendMouse(QEvent::MouseButtonRelease, x, y, button, mButtons);
}

void TableHarness::Move(int x, int y)
{
    // Always reports no buttons, whatever mButtons holds.
    SendMouse(QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton);
}

void TableHarness::Leave()
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(mTable, &event);
}

void TableHarness::Click(int x, int y)
{
    Press(x, y);
    Release(x, y);
}

// Qt's order: press, release, double-click with the left button down, release.
void TableHarness::DoubleClick(int x, int y)
{
    Click(x, y);
    mButtons |= Qt::LeftButton;
    SendMouse(QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, mButtons);
    Release(x, y);
}

void TableHarness::ContextClick(int x, int y)
{
    Press(x, y, Qt::RightButton);
    Release(x, y, Qt::RightButton);
}

void TableHarness::Drag(QPoint from, QPoint to)
{
    Press(from.x(), from.y());
    // Integer midpoint: from (10, 20) to (31, 40) passes through (20, 30).
    DragTo((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    DragTo(to.x(), to.y());
    Release(to.x(), to.y());
}

// Walks up from the bottom card. An index past the top, or an empty stack, falls back to the
// stack's own place, half a card width in; an unknown stack gives (-1, -1).
QPoint TableHarness::CardPoint(int stackId, int index) const
{
    const StackRef stack = mTable->GetStackFromID(stackId);
    if (!stack)
        return QPoint(-1, -1);
    int i = 0;
    for (CardClass* c = stack->mBottomCard.get(); c; c = c->mNextCard.get(), ++i)
        if (i == index)
            return QPoint(c->mPosX + c->mWidth / 2, c->mPosY + 1);
    return QPoint(stack->mPosX + mTable->GetCardWidth() / 2, stack->mPosY + 1);
}

// The grab's offset inside the card is added to the target's next card place. A card at (100, 200)
// grabbed at (135, 201), with the target's next place at (400, 50), gives (435, 51). When the
// index is not found, cardX and cardY stay at the grab point, the offset is zero, and the target's
// place itself is returned.
QPoint TableHarness::DropPoint(int stackId, int index, int targetId) const
{
    const StackRef target = mTable->GetStackFromID(targetId);
    if (!target)
        return QPoint(-1, -1);
    const QPoint grab = CardPoint(stackId, index);
    const StackRef stack = mTable->GetStackFromID(stackId);
    int cardX = grab.x();
    int cardY = grab.y();
    int i = 0;
    for (CardClass* c = stack ? stack->mBottomCard.get() : nullptr; c; c = c->mNextCard.get(), ++i)
        if (i == index) {
            cardX = c->mPosX;
            cardY = c->mPosY;
        }
    int x = 0;
    int y = 0;
    target->GetNextTopCardPosition(x, y);
    return QPoint(x + grab.x() - cardX, y + grab.y() - cardY);
}

bool TableHarness::DragCard(int stackId, int index, int targetId)
{
    const StackRef stack = mTable->GetStackFromID(stackId);
    if (!stack)
        return false;
    // Success is judged only by the source stack's count falling, not by the target's.
    const int before = stack->GetNumCards(3);
    Drag(CardPoint(stackId, index), DropPoint(stackId, index, targetId));
    return stack->GetNumCards(3) < before;
}

bool TableHarness::LiftTopCard(int first, const std::function<bool(int stackId)>& liftable)
{
    AdvanceTicks(1000); // not the second click of a double-click
    const int stacks = int(mTable->mStacks.size());
    for (int k = 0; k < stacks; ++k) {
        // Wraps around the table: with 10 stacks and first 7, stacks 7, 8, 9, 0 … 6 are tried.
        // With no stacks the loop never runs.
        const int id = (first + k) % stacks;
        const StackRef stack = mTable->GetStackFromID(id);
        // Face 1 is a face-up card; face-down and empty stacks are passed over.
        if (!liftable(id) || stack->IsEmpty() || stack->mTopCard->mFace != 1)
            continue;
        const QPoint p = CardPoint(id, stack->GetNumCards(3) - 1);
        Press(p.x(), p.y());
        // A short move, then a longer one, so the press turns into a drag.
        DragTo(p.x() + 3, p.y() + 20);
        DragTo(p.x() + 30, p.y() + 45);
        // On success the button stays held; the caller must Release it.
        if (mTable->mDragStack)
            return true;
        Release(p.x() + 30, p.y() + 45);
        // Only the first eligible stack is tried; a failed lift does not move on to the next.
        return false;
    }
    return false;
}

// --- Commands --------------------------------------------------------------------------

void TableHarness::Undo()
{
    mTable->GameUndo();
}

void TableHarness::Restart()
{
    mTable->GameRestart();
}

void TableHarness::AutoPlay()
{
    mTable->GameAutoPlay();
}

// --- Saved games ---------------------------------------------------------------------------

std::vector<UndoCardClass> TableHarness::ByPlace(UndoDeckClass deck)
{
    // The deck is taken by value, so sorting leaves the caller's copy alone; the key is the pair
    // (stack id, place in stack).
    std::sort(deck.mUndoDeck.begin(), deck.mUndoDeck.end(), [](const UndoCardClass& a, const UndoCardClass& b) {
        return std::pair(a.mStackID, a.mStackOrder) < std::pair(b.mStackID, b.mStackOrder);
    });
    return deck.mUndoDeck;
}

QByteArray TableHarness::SaveAndTakeRecord(QString* fault)
{
    // Read before SaveGame; with no game the name is empty.
    const QString name = Game() ? Game()->mName : QString();
    if (!mTable->SaveGame()) {
        if (fault)
            *fault = QStringLiteral("not saved");
        return QByteArray();
    }
    // ValueOr(std::nullopt) folds an unreadable file and a missing row into the same "not stored".
    const std::optional<SavedGameRow> saved = Database().GetSaveGame(name).ValueOr(std::nullopt);
    if (!saved) {
        if (fault)
            *fault = QStringLiteral("not stored");
        return QByteArray();
    }
    Database().ClearSaveGame(name);
    return saved->data;
}

QString TableHarness::SaveAndResume(const std::function<bool()>& liftARun, bool* resumedMidDrag)
{
    // Everything is captured before liftARun, so a lift cannot shift the baseline the resumed game
    // is held to.
    const GameClass* was = Game();
    if (!was)
        return QStringLiteral("no game to save");
    const QString name = was->mName;
    const QString dump = Dump();
    const int score = Score();
    const int moves = Moves();
    const std::vector<UndoCardClass> cards = ByPlace(mTable->GetUndoDeck());
    const std::vector<UndoSnapshot> levels = was->mUndo;
    const qint32 seconds = was->mTimer->mElapsedSeconds;
    const bool usedUndo = was->mUsedUndo;
    const qint32 number = was->mGameNumber;

    const bool midDrag = liftARun && liftARun();
    if (!mTable->SaveGame())
        return QStringLiteral("not saved");
    const std::optional<SavedGameRow> saved = Database().GetSaveGame(name).ValueOr(std::nullopt);
    if (!saved)
        return QStringLiteral("not stored");
    // The game is dropped first, so LoadGame is the only way a game comes back.
    mTable->mCurrentGame.reset();
    // The fault carries the table as it stood before the save.
    if (mTable->LoadGame(name) != TableClass::Resume::Resumed)
        return QStringLiteral("not resumed: ") + dump;
    // The record stays in the file until the game is settled; the drivers
    // take it away, so that the next deal of the game starts afresh.
    Database().ClearSaveGame(name);
    if (midDrag) {
        // The release of the lifted run reaches the resumed game: nothing moves.
        Release(mTable->width() - 2, mTable->height() - 2);
        if (resumedMidDrag)
            *resumedMidDrag = true;
    }

    const GameClass* is = Game();
    if (!is)
        return QStringLiteral("no game after the resume");
    QStringList faults;
    // Every check runs, so one call lists all the differences at once.
    if (Dump() != dump)
        faults << QStringLiteral("table changed:\n%1\n%2").arg(dump, Dump());
    if (Score() != score || Moves() != moves)
        faults
            << QStringLiteral("score %1 and moves %2, saved %3 and %4").arg(Score()).arg(Moves()).arg(score).arg(moves);
    if (ByPlace(mTable->GetUndoDeck()) != cards)
        faults << QStringLiteral("card records changed");
    if (is->mUndo.size() != levels.size()) {
        faults << QStringLiteral("%1 undo levels, %2 saved").arg(is->mUndo.size()).arg(levels.size());
    } else {
        // Each level is checked field by field: cards, score, moves and the rules' value.
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (is->mUndo[i].deck.mUndoDeck != levels[i].deck.mUndoDeck || is->mUndo[i].score != levels[i].score
                || is->mUndo[i].moves != levels[i].moves || is->mUndo[i].extraData != levels[i].extraData)
                faults << QStringLiteral("undo level %1 changed").arg(i);
    }
    if (is->mTimer->mElapsedSeconds != seconds)
        faults << QStringLiteral("clock %1 s, saved %2 s").arg(is->mTimer->mElapsedSeconds).arg(seconds);
    // The resumed game must also be started, whatever the saved flag said.
    if (is->mUsedUndo != usedUndo || !is->mStarted)
        faults << QStringLiteral("flags changed: used undo %1 (saved %2), started %3")
                      .arg(is->mUsedUndo)
                      .arg(usedUndo)
                      .arg(is->mStarted);
    if (is->mGameNumber != number)
        faults << QStringLiteral("deal %1, saved %2").arg(is->mGameNumber).arg(number);
    return faults.join(QStringLiteral("; "));
}

void TableHarness::ResumeRecordsWithAMovedCard(const QString& game, const std::vector<QByteArray>& records, int rounds,
                                               const std::function<int(int)>& below,
                                               const std::function<QString()>& positionFaults, MovedCardTotals& totals)
{
    // An ASSERT here returns from this function only; the calling test carries on.
    ASSERT_FALSE(records.empty());
    ASSERT_NE(NewGameDropping(game, 1), nullptr);
    const int stacks = int(mTable->mStacks.size());
    const int packs = Game()->mGameDetails->mNumDecks;
    for (int m = 0; m < rounds; ++m) {
        std::optional<SavedGameRecord> decoded =
            SavedGameRecord::Decode(records[std::size_t(below(int(records.size())))]);
        ASSERT_TRUE(decoded) << "a record written by play does not decode";
        SavedGameRecord record = *decoded;
        RecordMutation::MoveOneCard(record, stacks, below);
        GameClass* current = Game();
        // Checks against the game current at the start of this round.
        const auto rules = [current](const StackPiles& piles, QString* error) {
            return current->CheckPosition(piles, error);
        };
        const bool accepted = record.Check(packs, stacks, nullptr, rules);
        // Refused records are skipped except in rounds 0, 20, 40 …; with 100 rounds, five of them
        // still go to the table, which must refuse them too.
        if (!accepted && m % 20 != 0) {
            ++totals.refused;
            continue;
        }
        // Stored as deal 1, not winnable.
        ASSERT_TRUE(Database().SetSaveGame(game, record.Encode(), 1, false));
        mTable->mCurrentGame.reset();
        const bool loaded = mTable->LoadGame(game) == TableClass::Resume::Resumed;
        // The table must agree with the record's own check either way.
        ASSERT_EQ(loaded, accepted) << "mutation " << m;
        if (!loaded) {
            ++totals.refused;
            // After a refusal a fresh game is dealt, so the next round has rules to check against.
            NewGameDropping(game, 1);
            continue;
        }
        ++totals.resumed;
        // The table shows the record's cards, each at its place.
        const bool shown = RecordMutation::TableShows(*mTable, record);
        QString faults = shown ? positionFaults() : QStringLiteral("the table differs from the record");
        // Each undo level, newest first.
        while (faults.isEmpty() && UndoLevels() > 0) {
            const int before = UndoLevels();
            Undo();
            faults = UndoLevels() == before ? QStringLiteral("an undo level refused") : positionFaults();
        }
        EXPECT_EQ(faults, "") << "mutation " << m << " resumed an impossible position";
    }
}

// Both properties are recorded even when an expectation fails.
void TableHarness::MovedCardTotals::ExpectMoreThan(int refusedAbove, int resumedAbove) const
{
    EXPECT_GT(refused, refusedAbove);
    EXPECT_GT(resumed, resumedAbove);
    testing::Test::RecordProperty("resumed", resumed);
    testing::Test::RecordProperty("refused", refused);
}

void TableHarness::ExpectSavedPositionResumedOrRefused(const SavedPosition& position,
                                                       const std::function<QString()>& newDealFaults)
{
    const QString& game = position.game;
    ASSERT_NE(NewGameDropping(game, 7), nullptr);
    // The deal is captured before arrange changes it.
    const UndoDeckClass dealt = mTable->GetUndoDeck();
    if (position.arrange)
        position.arrange();
    SavedGameRecord record;
    record.mScore = Score();
    record.mWon = position.won;
    record.mCards = mTable->GetUndoDeck();
    // The arranged position becomes the only undo level and the deal becomes the current cards,
    // with one move, so after the resume a single Undo must bring the arrangement back.
    if (position.asUndoLevel) {
        record.mUndo.push_back(UndoSnapshot{record.mCards, record.mScore, 0, 0});
        record.mCards = dealt;
        record.mMoves = 1;
    }
    const QString laidOut = Dump();
    ASSERT_TRUE(Database().SetSaveGame(game, record.Encode(), 7, false));

    // The game is let go, so NewGame starts as it would after the program starts.
    mTable->mCurrentGame.reset();
    const std::size_t sheetsBefore = Sheets().size();
    // Number 0, as a player starts a game: exactly one sheet must follow.
    NewGame(game, 0);
    ASSERT_EQ(Sheets().size(), sheetsBefore + 1);
    ASSERT_NE(Game(), nullptr);
    const GameSheet told = Sheets().back();
    if (position.possible) {
        // Compared with winnable false: a stored record marked winnable would fail here.
        EXPECT_EQ(told, GameSheet::SavedGameLoaded(game));
        if (position.asUndoLevel)
            Undo();
        EXPECT_EQ(Dump(), laidOut);
    } else {
        EXPECT_EQ(told, GameSheet::SavedGameUnrestorable(game));
        // A new deal, sound and not yet started, without undo levels.
        EXPECT_EQ(newDealFaults(), "");
        EXPECT_FALSE(Game()->mStarted);
        EXPECT_EQ(UndoLevels(), 0);
        // The new deal must differ from the refused layout.
        EXPECT_NE(Dump(), laidOut);
    }
}

void TableHarness::AnswerSheets(std::initializer_list<Platform::MessageAnswer> answers)
{
    // Appended after any answers still queued.
    for (Platform::MessageAnswer answer : answers)
        mAnswers.push_back(answer);
}

void TableHarness::OnSheet(std::function<Platform::MessageAnswer(const GameSheet&)> answerer)
{
    // While set, the queue is neither read nor used up.
    mAnswerer = std::move(answerer);
}

// --- Observation -------------------------------------------------------------------------

QString TableHarness::CardName(int rank, int suit)
{
    return CardPictures::RankLetters(rank) + CardPictures::SuitLetter(suit);
}

int TableHarness::ParseRank(const QString& text)
{
    // Face letters must be upper case, unlike ParseSuit's letters; "1", "11" and anything else not
    // listed give 0.
    if (text == QLatin1String("A"))
        return 1;
    if (text == QLatin1String("J"))
        return 11;
    if (text == QLatin1String("Q"))
        return 12;
    if (text == QLatin1String("K"))
        return 13;
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 2 && n <= 10 ? n : 0;
}

int TableHarness::ParseSuit(QChar c)
{
    // clang-format off
    switch (c.toUpper().toLatin1()) {
    case 'C': return 1;
    case 'D': return 2;
    case 'H': return 3;
    case 'S': return 4;
    default: return 0;
    }
    // clang-format on
}

QString TableHarness::StackDump(int stackId) const
{
    const StackRef stack = mTable->GetStackFromID(stackId);
    // An unknown stack gives an empty string, so Dump shows it as "id: ".
    if (!stack)
        return QString();
    QStringList cards;
    for (const CardClass* c = stack->mBottomCard.get(); c; c = c->mNextCard.get())
        cards << (c->mFace == 2 ? QStringLiteral("#") : QString()) + CardName(c->mRank, c->mSuit);
    return cards.join(QLatin1Char(' '));
}

QString TableHarness::Dump() const
{
    QStringList lines;
    // Stack ids 0 to size - 1, in order.
    for (int id = 0; id < int(mTable->mStacks.size()); ++id)
        lines << QStringLiteral("%1: %2").arg(id).arg(StackDump(id));
    return lines.join(QLatin1Char('\n'));
}

int TableHarness::Score() const
{
    // 0 both for a score of zero and for no game or no score object.
    return Game() && Game()->mScore ? Game()->mScore->GetScore() : 0;
}

int TableHarness::Moves() const
{
    // 0 also when there is no game or no moves object.
    return Game() && Game()->mMoves ? Game()->mMoves->mNumMoves : 0;
}

int TableHarness::UndoLevels() const
{
    // Counts the current game's undo levels; 0 without a game.
    return Game() ? int(Game()->mUndo.size()) : 0;
}

bool TableHarness::Won() const
{
    return Game() && Game()->mWon;
}
