// Saving a game in progress and resuming it.
#include "EngineTestSupport.h"

#include "support/RawDatabase.h"
#include "support/TableHarness.h"
#include "support/TestRulesClass.h"

#include "engine/GameClass.h"
#include "engine/SavedGameRecord.h"
#include "engine/TableClass.h"
#include "store/GlobalPrefsClass.h"
#include "store/PrefsDatabaseClass.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace EngineTest;
using Platform::MessageAnswer;

namespace {

// The record of the card at that place of that stack.
UndoCardClass* Place(UndoDeckClass& deck, int stack, int order)
{
    for (UndoCardClass& card : deck.mUndoDeck)
        if (card.mStackID == stack && card.mStackOrder == order)
            return &card;
    static UndoCardClass none;
    ADD_FAILURE() << "no card at " << stack << "/" << order;
    return &none;
}

// The record with its cards (level -1) or one undo level changed.
QByteArray Changed(const QByteArray& bytes, int level, const std::function<void(UndoDeckClass&)>& change)
{
    SavedGameRecord record = *SavedGameRecord::Decode(bytes);
    change(level < 0 ? record.mCards : record.mUndo[std::size_t(level)].deck);
    return record.Encode();
}

} // namespace

TEST(SaveResume, SwitchGameAndComeBackToTheSameGame)
{
    TableHarness h;
    // The play window saves the game before another starts ("Always").
    h.Window().mSettle = [&h](const QString&) { return h.Table().SaveGame(); };
    h.NewGame(kKlondike, 5);
    const QString dealt = h.Dump();
    ASSERT_TRUE(h.DragCard(0, 2, 1));
    ASSERT_TRUE(h.DragCard(1, 2, 0));
    GameClass* game = h.Game();
    game->mTimer->SetTime(95);
    game->mScore->AddToScore(-1000); // a negative running total
    game->mExtraData = -7;
    const QString played = h.Dump();
    const int score = h.Score();
    ASSERT_LT(score, 0);

    h.NewGame(kFreeCell, 3); // saved
    EXPECT_EQ(h.Game()->mName, kFreeCell);
    EXPECT_TRUE(HasSavedGame(h, kKlondike));

    h.NewGame(kKlondike, 0);
    game = h.Game();
    EXPECT_EQ(h.Dump(), played);
    EXPECT_EQ(h.Score(), score);
    EXPECT_EQ(h.Moves(), 2);
    EXPECT_EQ(h.Window().mMovesText, "2");
    EXPECT_EQ(game->mTimer->mElapsedSeconds, 95);
    EXPECT_EQ(h.Window().mTimerText, "1:35");
    EXPECT_TRUE(game->mTimer->IsRunning());
    EXPECT_TRUE(game->mStarted);
    EXPECT_EQ(game->mExtraData, -7);
    EXPECT_EQ(h.UndoLevels(), 2);
    EXPECT_TRUE(h.Window().mUndoEnabled);
    EXPECT_EQ(game->mGameNumber, 5);
    EXPECT_EQ(h.Window().mTitle, "Klondike Deal 1 - Deal #5");
    ASSERT_EQ(h.Sheets().size(), 1u);
    EXPECT_EQ(h.Sheets()[0], GameSheet::SavedGameLoaded(kKlondike));
    // With the time it was saved, for the notice to say.
    EXPECT_TRUE(h.Sheets()[0].savedAt.isValid());
    // Resumed, the stored game stays until the game is settled: a crash
    // now loses nothing.
    EXPECT_TRUE(HasSavedGame(h, kKlondike));

    // The undo levels come back newest first, down to the deal.
    h.Undo();
    h.Undo();
    EXPECT_EQ(h.Dump(), dealt);
    EXPECT_FALSE(h.Window().mUndoEnabled);
}

TEST(SaveResume, RecordOfAGameWithoutUndoLevels)
{
    TableHarness h;
    h.NewGame(kFreeCell, 11);
    ASSERT_TRUE(h.Table().SaveGame());
    QByteArray bytes;
    ASSERT_TRUE(HasSavedGame(h, kFreeCell, &bytes));
    EXPECT_EQ(bytes.size(), 26 + 20 * 52);
    h.Table().mCurrentGame.reset();
    ASSERT_EQ(h.Table().LoadGame(kFreeCell), TableClass::Resume::Resumed);
    EXPECT_FALSE(h.Window().mUndoEnabled);
    EXPECT_TRUE(h.Game()->mStarted);
}

TEST(SaveResume, WinnableMessageAndNoMessage)
{
    {
        TableHarness h;
        h.Database().AddWinnableGames(kKlondike, {8});
        h.NewGame(kKlondike, 8);
        ASSERT_EQ(h.Game()->mWinnable, GameClass::Winnable::Yes);
        ASSERT_TRUE(h.Table().SaveGame());
        h.Table().mCurrentGame.reset();
        h.NewGame(kKlondike, 0);
        ASSERT_EQ(h.Sheets().size(), 1u);
        EXPECT_EQ(h.Sheets()[0], GameSheet::SavedGameLoaded(kKlondike, true));
        EXPECT_EQ(h.Game()->mWinnable, GameClass::Winnable::Yes);
    }
    {
        TableHarness h;
        h.Prefs().SetShowGameLoadedMessage(false);
        h.NewGame(kKlondike, 8);
        ASSERT_TRUE(h.Table().SaveGame());
        h.Table().mCurrentGame.reset();
        h.NewGame(kKlondike, 0);
        EXPECT_TRUE(h.Sheets().empty());
        EXPECT_EQ(h.Game()->mGameNumber, 8);
        EXPECT_TRUE(h.Game()->mStarted);
    }
}

TEST(SaveResume, ARecordMarkedWonDoesNotStartTheClock)
{
    TableHarness h;
    h.NewGame(kKlondike, 8);
    h.Game()->mWon = true;
    ASSERT_TRUE(h.Table().SaveGame());
    h.Table().mCurrentGame.reset();
    h.NewGame(kKlondike, 0);
    EXPECT_TRUE(h.Won());
    EXPECT_FALSE(h.Game()->mTimer->IsRunning());
    // Counted nowhere, announced nowhere.
    h.Table().ShowWin();
    EXPECT_EQ(h.Database().GetStats(kKlondike).Value().mWins, 0);
}

TEST(SaveResume, ASavedGameThatCannotBeRestoredIsReportedOnceAndRemoved)
{
    TableHarness reference;
    reference.NewGame(kKlondike, 6);
    ASSERT_TRUE(reference.DragCard(0, 2, 1)); // one undo level
    ASSERT_TRUE(reference.Table().SaveGame());
    QByteArray good;
    ASSERT_TRUE(HasSavedGame(reference, kKlondike, &good));

    auto putInt = [](QByteArray& b, qint64 at, qint32 v) {
        qToBigEndian<qint32>(v, reinterpret_cast<uchar*>(b.data()) + at);
    };
    const auto sound = [](QByteArray&) {};
    const struct
    {
        const char* title;
        std::function<void(QByteArray&)> damage;
        QVariant number = 6;
    } cases[] = {
        {"not a record", [](QByteArray& b) { b = "garbage"; }},
        {"truncated", [](QByteArray& b) { b.chop(20); }},
        {"another game's card count", [&](QByteArray& b) { putInt(b, 18, 104); }},
        {"rank 0", [&](QByteArray& b) { putInt(b, 22 + 4, 0); }},
        {"stack ID out of range", [&](QByteArray& b) { putInt(b, 22 + 8, 3); }},
        {"a card twice",
         [&](QByteArray& b) {
             putInt(b, 22 + 20 + 4, 1);
             putInt(b, 22 + 20 + 16, 1);
             putInt(b, 22 + 4, 1);
             putInt(b, 22 + 16, 1);
         }},
        {"two cards at one place",
         [&](QByteArray& b) { b = Changed(b, -1, [](UndoDeckClass& d) { Place(d, 1, 1)->mStackOrder = 0; }); }},
        {"a gap in a stack",
         [&](QByteArray& b) { b = Changed(b, -1, [](UndoDeckClass& d) { Place(d, 0, 1)->mStackOrder = 5; }); }},
        {"a negative elapsed time", [&](QByteArray& b) { putInt(b, 4, -1); }},
        {"a won flag of 2", [](QByteArray& b) { b[12] = 2; }},
        {"two cards at one place in the undo level",
         [&](QByteArray& b) { b = Changed(b, 0, [](UndoDeckClass& d) { Place(d, 0, 2)->mStackOrder = 1; }); }},
        // A sound game under a number that is no deal.
        {"deal number -5", sound, -5},
        {"deal number 0", sound, 0},
        {"deal number 1000000000", sound, 1000000000},
        {"deal number 'abc'", sound, QStringLiteral("abc")},
        {"no deal number", sound, QVariant()},
    };
    for (const auto& c : cases) {
        TableHarness h;
        QByteArray damaged = good;
        c.damage(damaged);
        ASSERT_TRUE(h.Database().SetSaveGame(kKlondike, damaged, 6, false)) << c.title;
        RawDatabase(h.DatabasePath()).Exec(QStringLiteral("UPDATE SaveGame SET GameNumber = ?"), {c.number});

        h.NewGame(kKlondike, 0);
        ASSERT_EQ(h.Sheets().size(), 1u) << c.title;
        EXPECT_EQ(h.Sheets()[0], GameSheet::SavedGameUnrestorable(kKlondike)) << c.title;
        // A sound new deal follows.
        ASSERT_NE(h.Game(), nullptr) << c.title;
        EXPECT_FALSE(h.Game()->mStarted) << c.title;
        int cards = 0;
        for (int id = 0; id < 3; ++id)
            cards += h.StackDump(id).split(' ', Qt::SkipEmptyParts).size();
        EXPECT_EQ(cards, 52) << c.title;
        // The stored game is gone with the message: the next deal of the
        // game says nothing more.
        EXPECT_FALSE(HasSavedGame(h, kKlondike)) << c.title;
        h.Table().mCurrentGame.reset();
        h.NewGame(kKlondike, 0);
        EXPECT_EQ(h.Sheets().size(), 1u) << c.title;
    }
}

TEST(SaveResume, ABrokenRecordIsToldOnceEvenWhenGamesAreNeverSaved)
{
    // A Free Cell row whose data is no record, the preferences saying never
    // to save: every Play deals a new game, the message comes once.
    TableHarness h;
    h.Prefs().SetSaveGames(1);
    ASSERT_TRUE(h.Database().SetSaveGame(kFreeCell, QByteArray::fromBase64("AAAA"), 12, false));
    for (int play = 0; play < 3; ++play)
        h.NewGame(kFreeCell, 0);
    ASSERT_EQ(h.Sheets().size(), 1u);
    EXPECT_EQ(h.Sheets()[0], GameSheet::SavedGameUnrestorable(kFreeCell));
    EXPECT_FALSE(HasSavedGame(h, kFreeCell));
}

// A saved game that cannot be read now is neither replaced nor dealt over:
// the player has been told, the table stays empty, the row stays, and the
// game comes back once it can be read.
TEST(SaveResume, AStoreThatCannotBeReadKeepsTheSavedGameForLater)
{
    TableHarness h;
    h.Prefs().SetShowGameLoadedMessage(false);
    h.NewGame(kKlondike, 8);
    const QString played = h.Dump();
    ASSERT_TRUE(h.Table().SaveGame());
    h.Table().mCurrentGame.reset();

    // Another connection hides the table behind one the read cannot use:
    // the read fails, the row stays.
    {
        RawDatabase other(h.DatabasePath());
        ASSERT_TRUE(other.Exec(QStringLiteral("ALTER TABLE SaveGame RENAME TO Hidden")));
        ASSERT_TRUE(other.Exec(QStringLiteral("CREATE TABLE SaveGame (GameName TEXT UNIQUE)")));
        h.NewGame(kKlondike, 0);
        EXPECT_EQ(h.Game(), nullptr) << "a game was dealt over the saved one";
        for (const GameSheet& sheet : h.Sheets())
            EXPECT_NE(sheet.kind, GameSheet::Kind::SavedGameUnrestorable) << testing::PrintToString(sheet);
        ASSERT_TRUE(other.Exec(QStringLiteral("DROP TABLE SaveGame")));
        ASSERT_TRUE(other.Exec(QStringLiteral("ALTER TABLE Hidden RENAME TO SaveGame")));
    }

    // Readable again: the game comes back as it was.
    h.NewGame(kKlondike, 0);
    ASSERT_NE(h.Game(), nullptr);
    EXPECT_EQ(h.Game()->mGameNumber, 8);
    EXPECT_EQ(h.Dump(), played);
}

TEST(SaveResume, AWonWinnableDealReplayedByNumberStaysWinnable)
{
    TableHarness h;
    ASSERT_TRUE(h.Database().AddWinnableGame(kKlondike, 31, 1));
    // One card from the win, dealt through the real NewGame.
    TestRulesClass::Defaults().dealCounts = {1, 0};
    h.NewGame(kKlondike, 31);
    TestRulesClass::Defaults() = TestRulesOptions();
    EXPECT_EQ(h.Game()->mWinnable, GameClass::Winnable::Yes);

    ASSERT_TRUE(h.Table().SaveGame());
    const std::optional<SavedGameRow> saved = SavedGameOf(h.Database(), kKlondike);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->number, 31);
    EXPECT_TRUE(saved->winnable);

    h.Table().mCurrentGame.reset();
    h.NewGame(kKlondike, 0);
    ASSERT_FALSE(h.Sheets().empty());
    EXPECT_EQ(h.Sheets().back(), GameSheet::SavedGameLoaded(kKlondike, true));

    ASSERT_TRUE(h.DragCard(0, 0, 2));
    ASSERT_TRUE(h.Game()->mWon);
    EXPECT_EQ(h.Database().GetStats(kKlondike).Value().mWinnableGamesWins, 1);
    // A known deal is never queued for upload.
    EXPECT_TRUE(h.Database().GetUnsyncedWinnableGames(kKlondike).Value().isEmpty());
}

// A game whose clock has run up to its end is saved as it stands and comes
// back: the clock stops there instead of wrapping to a negative time that
// the next start would refuse.
TEST(SaveResume, CountersAtTheEndOfTheirRangeSaveAndResume)
{
    TableHarness h;
    h.NewGame(kKlondike, 8);
    GameClass* game = h.Game();
    game->Start();
    game->mTimer->SetTime(2147483646);
    game->mMoves->SetMoves(GameMovesClass::kMaxMoves);
    // Two seconds later, and a move more.
    game->mTimer->Event_Action();
    game->mTimer->Event_Action();
    game->mMoves->AddMove();
    EXPECT_EQ(game->mTimer->mElapsedSeconds, GameTimerClass::kMaxSeconds);
    ASSERT_TRUE(h.Table().SaveGame());

    h.Table().mCurrentGame.reset();
    h.NewGame(kKlondike, 0);
    ASSERT_FALSE(h.Sheets().empty());
    EXPECT_EQ(h.Sheets().back(), GameSheet::SavedGameLoaded(kKlondike));
    EXPECT_EQ(h.Game()->mGameNumber, 8);
    EXPECT_EQ(h.Game()->mTimer->mElapsedSeconds, GameTimerClass::kMaxSeconds);
    EXPECT_EQ(h.Game()->mMoves->mNumMoves, GameMovesClass::kMaxMoves);
}
