// A saved game, resumed in the running program, stays in the file until the
// game is settled: a kill after the resume (with moves made or not) loses
// nothing, and the game is counted once, whether it is won or closed as
// lost, however often the program was killed before. Its clock goes on from
// the saved time and counts time played only: not the time the player
// spends at a question about the game.

#include "ProgramProcess.h"
#include "ShellTestSupport.h"

#include "engine/SavedGameRecord.h"
#include "store/PrefsDatabaseClass.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <csignal>

namespace ResumedGameTest {

const QString kFreeCell = QStringLiteral("Free Cell");
constexpr quint32 kKeyControl = ShellTest::kKeyControl;
constexpr quint32 kKeyEscape = 0xff1b;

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
        program.Type(ShellTest::kKeyReturn); // Play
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
                program.Type('a', {kKeyControl}); // Auto Play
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
        program.Type('w', {kKeyControl}); // Close Window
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
    program.Type('a', {kKeyControl}); // Auto Play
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

// Ctrl+R, ten seconds at the question, Escape, Ctrl+Q: the game is saved as
// it was, and the ten seconds are not on its clock.
TEST_F(ShellResumedGame, TimeAtTheRestartQuestionIsNotOnTheClock)
{
    constexpr int kSavedSeconds = 300; // Stuck()'s clock
    constexpr qint64 kAtTheQuestionMs = 10000;
    PrepareSaved(0, Stuck(), 2024); // "Save games: Always": Ctrl+Q saves it
    ShellTest::ProgramProcess program(mConfig->path());
    StartAndResume(program, 2024);
    // From here on the clock runs; it counts a second for every second it
    // runs and never more, so what it shows at the end is at most the time
    // since now less the time it stood.
    QElapsedTimer sinceResumed;
    sinceResumed.start();

    program.Type('r', {kKeyControl}); // Restart
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet up: Restart this game from the beginning?"), 20000));
    QElapsedTimer atTheQuestion;
    atTheQuestion.start();
    QThread::msleep(kAtTheQuestionMs); // the player thinks it over
    program.Type(kKeyEscape);          // Cancel
    const qint64 questionMs = atTheQuestion.elapsed();
    // Quit. A Ctrl+Q that comes while the question is still going away is
    // refused (with a beep), as every command is while a sheet is up: the
    // player presses it again.
    bool ended = false;
    for (int tries = 0; tries < 10 && !ended; ++tries) {
        program.Type('q', {kKeyControl});
        ended = program.WaitForEnd(2000);
    }
    ASSERT_TRUE(ended) << "Ctrl+Q did not end the program";
    EXPECT_EQ(program.Process().exitCode(), 0);
    const qint64 runMs = sinceResumed.elapsed();

    // The file keeps the record as Base64 text.
    const std::optional<SavedGameRecord> saved = SavedGameRecord::Decode(QByteArray::fromBase64(StoredGame()));
    ASSERT_TRUE(saved.has_value()) << "the game was not saved at the quit";
    EXPECT_EQ(saved->mMoves, 40) << "Cancel restarted the game";
    EXPECT_TRUE(saved->mUndo.empty());
    const qint64 counted = saved->mElapsedSeconds - kSavedSeconds;
    RecordProperty("secondsCounted", int(counted));
    RecordProperty("msRun", int(runMs));
    EXPECT_GE(counted, 0);
    // One second of slack: the clock may have started a moment before the
    // test saw the resume.
    EXPECT_LE(counted, (runMs - questionMs) / 1000 + 1)
        << "the time at the question is on the clock (" << counted << " s counted in " << runMs << " ms, " << questionMs
        << " ms of it at the question)";
}

} // namespace ResumedGameTest
