// A saved game, resumed in the running program, stays in the file until the
// game is settled: a kill after the resume (with moves made or not) loses
// nothing, and the game is counted once, whether it is won or closed as
// lost, however often the program was killed before.

#include "ProgramProcess.h"
#include "ShellTestSupport.h"

#include "engine/SavedGameRecord.h"
#include "store/PrefsDatabaseClass.h"

#include <QTest>

#include <csignal>

namespace ResumedGameTest {

const QString kFreeCell = QStringLiteral("Free Cell");
constexpr quint32 kKeyControl = ShellTest::kKeyControl;

// Free Cell's stacks: foundations 0..3, columns 4..11.
enum Suit { Clubs = 1, Diamonds, Hearts, Spades };

// A Free Cell game near its end: each foundation holds ace to jack of its
// suit, and the queens and kings lie in four columns as given, bottom card
// first (rank, suit).
QByteArray NearTheEnd(const std::vector<std::vector<std::pair<int, int>>>& columns)
{
    SavedGameRecord record;
    record.mScore = 0;
    record.mElapsedSeconds = 300;
    record.mMoves = 40;
    const int suits[] = {Spades, Hearts, Diamonds, Clubs};
    for (int foundation = 0; foundation < 4; ++foundation)
        for (int rank = 1; rank <= 11; ++rank)
            record.mCards.mUndoDeck.push_back({suits[foundation], rank, 1, rank - 1, foundation});
    for (int column = 0; column < int(columns.size()); ++column)
        for (int place = 0; place < int(columns[column].size()); ++place)
            record.mCards.mUndoDeck.push_back(
                {columns[column][place].second, columns[column][place].first, 1, place, 4 + column});
    return record.Encode();
}

// Auto Play moves the diamonds and clubs home and stops: each black king
// lies on the red queen its red king waits for, and so on.
QByteArray Stuck()
{
    return NearTheEnd({{{12, Hearts}, {13, Spades}},
                       {{12, Spades}, {13, Hearts}},
                       {{13, Diamonds}, {12, Diamonds}},
                       {{13, Clubs}, {12, Clubs}}});
}

// Auto Play wins it.
QByteArray OneAutoPlayFromTheWin()
{
    return NearTheEnd({{{13, Spades}, {12, Spades}},
                       {{13, Hearts}, {12, Hearts}},
                       {{13, Diamonds}, {12, Diamonds}},
                       {{13, Clubs}, {12, Clubs}}});
}

class ShellResumedGame : public ShellTest::Fixture
{
protected:
    // A player's file: games are saved or lost as saveGames says, no notice
    // when one comes back, and this Free Cell game saved.
    void PrepareSaved(int saveGames, const QByteArray& game, int number)
    {
        Prepare({{"RanOnce", "Yes"},
                 {"CurrentGame", kFreeCell},
                 {"SaveGames", saveGames},
                 {"ShowGameLoadedMessage", false}});
        PrefsDatabaseClass db(DatabasePath());
        ASSERT_TRUE(db.SetSaveGame(kFreeCell, game, number, false));
        db.Release();
    }

    // Starts the program and plays Free Cell from the game finder: the
    // saved game of that deal comes back.
    void StartAndResume(ShellTest::ProgramProcess& program, int number)
    {
        program.CaptureLog();
        ASSERT_TRUE(program.Start(true));
        ASSERT_TRUE(program.WaitUntilACopyAnswers(20000));
        program.Type(ShellTest::kKeyReturn);  // Play
        ASSERT_TRUE(program.WaitForLog(QStringLiteral("resumed: Free Cell deal %1").arg(number), 20000))
            << "the saved game did not come back";
    }

    static void Kill(ShellTest::ProgramProcess& program)
    {
        program.Signal(SIGKILL);
        ASSERT_TRUE(program.WaitForEnd(10000));
    }

    static QByteArray StoredGame()
    {
        return RawDatabase(DatabasePath())
            .Value(QStringLiteral("SELECT GameData FROM SaveGame WHERE GameName = ?"), {kFreeCell})
            .toByteArray();
    }
    static int Counted(const char* column)
    {
        return RawDatabase(DatabasePath())
            .Value(QStringLiteral("SELECT %1 FROM Stats WHERE GameName = ?").arg(QLatin1String(column)), {kFreeCell})
            .toInt();
    }
};

TEST_F(ShellResumedGame, AResumedGameOutlivesAKillWithMovesMadeOrNot)
{
    for (const bool moves : {false, true}) {
        SCOPED_TRACE(moves ? "moves made" : "no move");
        TearDown();
        SetUp();
        PrepareSaved(2, Stuck(), 2024);
        const QByteArray stored = StoredGame();
        {
            ShellTest::ProgramProcess program(mConfig->path());
            StartAndResume(program, 2024);
            if (moves) {
                program.Type('a', {kKeyControl});  // Auto Play
                ASSERT_TRUE(program.WaitForLog(QStringLiteral("auto play done: Free Cell moves 44"), 20000));
            }
            Kill(program);
        }
        // The game as it was saved: the moves since the resume went with
        // the program, the game did not.
        EXPECT_EQ(StoredGame(), stored);
        EXPECT_EQ(Counted("Total"), 0);

        ShellTest::ProgramProcess again(mConfig->path());
        StartAndResume(again, 2024);
        Kill(again);
        EXPECT_EQ(StoredGame(), stored);
    }
}

TEST_F(ShellResumedGame, AResumedGameIsCountedOnceWhetherLostOrWon)
{
    // "Save games: Never": resumed, killed, resumed again and closed, the
    // game counts as one loss, and it is gone.
    PrepareSaved(1, Stuck(), 2024);
    {
        ShellTest::ProgramProcess program(mConfig->path());
        StartAndResume(program, 2024);
        Kill(program);
    }
    EXPECT_FALSE(StoredGame().isEmpty());
    EXPECT_EQ(Counted("Total"), 0);
    {
        ShellTest::ProgramProcess program(mConfig->path());
        StartAndResume(program, 2024);
        program.Type('w', {kKeyControl});  // Close Window
        EXPECT_TRUE(QTest::qWaitFor([] { return Counted("Total") == 1; }, 20000));
        EXPECT_TRUE(StoredGame().isEmpty());
        program.Type('q', {kKeyControl});
        ASSERT_TRUE(program.WaitForEnd(20000));
        EXPECT_EQ(program.Process().exitCode(), 0);
    }
    EXPECT_EQ(Counted("Total"), 1);
    EXPECT_EQ(Counted("Wins"), 0);
    EXPECT_TRUE(StoredGame().isEmpty());

    // Resumed and won: counted once as a win, and gone.
    {
        PrefsDatabaseClass db(DatabasePath());
        ASSERT_TRUE(db.SetSaveGame(kFreeCell, OneAutoPlayFromTheWin(), 77, false));
        db.Release();
    }
    ShellTest::ProgramProcess program(mConfig->path());
    StartAndResume(program, 77);
    program.Type('a', {kKeyControl});  // Auto Play
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet up: You won Free Cell!"), 20000));
    EXPECT_TRUE(StoredGame().isEmpty());
    EXPECT_EQ(Counted("Total"), 2);
    EXPECT_EQ(Counted("Wins"), 1);
    program.Signal(SIGTERM);
    ASSERT_TRUE(program.WaitForEnd(20000));
    EXPECT_EQ(program.Process().exitCode(), 0);
    EXPECT_EQ(Counted("Total"), 2);
    EXPECT_TRUE(StoredGame().isEmpty());
}

} // namespace ResumedGameTest
