// A logout or shutdown (SIGTERM) in the middle of an animation ends the
// program within two seconds, with the game saved in a position that comes
// back. The child is the program on a clock slowed a hundred times
// (animation_driver/AnimationDriver.cpp): each slide would take five
// seconds, Auto Play of 52 cards over four minutes.

#include "ShellTestSupport.h"

#include "cards/StackClass.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "store/GlobalPrefsClass.h"
#include "store/StoreGlobals.h"

#include <QElapsedTimer>
#include <QProcess>

#include <csignal>

namespace {

struct AnimationCase
{
    const char* kind; // the driver's argument
    const char* game;
    // What the resumed table must show, given its stacks' card counts by
    // stack ID; empty when it does.
    std::function<QString(const std::vector<int>&)> check;
};

void PrintTo(const AnimationCase& c, std::ostream* out)
{
    *out << c.kind;
}

int Sum(const std::vector<int>& counts, int first, int last)
{
    int sum = 0;
    for (int id = first; id <= last; ++id)
        sum += counts[std::size_t(id)];
    return sum;
}

class TerminationDuringAnimation : public ShellTest::Fixture, public ::testing::WithParamInterface<AnimationCase>
{};

TEST_P(TerminationDuringAnimation, EndsTheProgramAtOnceWithTheGameSaved)
{
    const AnimationCase& c = GetParam();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), mConfig->path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(APP_ANIMATION_DRIVER), {QString::fromLatin1(c.kind)});
    ASSERT_TRUE(child.waitForStarted(10000));
    // The child says "A" as it starts the animation, then "S" once the first
    // slide is under way.
    QByteArray output;
    auto waitForLine = [&child, &output](const char* line) {
        QElapsedTimer clock;
        clock.start();
        while (!output.contains(line) && clock.elapsed() < 20000) {
            child.waitForReadyRead(200);
            output += child.readAllStandardOutput();
        }
        return output.contains(line);
    };
    ASSERT_TRUE(waitForLine("A\n")) << "the animation never started: " << child.readAllStandardError().toStdString();
    ASSERT_TRUE(waitForLine("S\n")) << "no slide began: " << child.readAllStandardError().toStdString();
    ASSERT_FALSE(output.contains("E\n")) << "the animation ended before the signal";
    ASSERT_EQ(child.state(), QProcess::Running);

    ASSERT_GT(child.processId(), 0);
    ::kill(pid_t(child.processId()), SIGTERM);
    QElapsedTimer clock;
    clock.start();
    // A slide lasts over 8 s on the driver's clock, so a program that waited
    // for the animation would still run at 5 s; one that lands it at once
    // ends within its 2-second logout budget (the figure is recorded; a busy
    // machine may add to it, not the animation).
    const bool ended = child.waitForFinished(5000);
    RecordProperty("msToEnd", int(clock.elapsed()));
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
        FAIL() << "still running 5 s after SIGTERM: it waits for the animation";
    }
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    const QByteArray errors = child.readAllStandardError();
    EXPECT_FALSE(errors.contains("dialog:")) << errors.toStdString();

    // The saved game comes back, as the next start resumes it.
    ASSERT_EQ(Open(), 0);
    Globals::gPrefs->SetShowGameLoadedMessage(false);
    Globals::ShowPlayWindow();
    const QString game = QString::fromLatin1(c.game);
    ASSERT_TRUE(SavedGameOf(*Globals::gPrefsDatabase, game)) << "nothing was saved";
    Globals::gTable->NewGame(game, 0);
    EXPECT_TRUE(mMessages.empty()) << mMessages.front().message.toStdString();
    ASSERT_NE(Globals::gTable->mCurrentGame, nullptr);
    EXPECT_EQ(Globals::gTable->mCurrentGame->mGameNumber, 1);
    EXPECT_FALSE(Globals::gTable->mCurrentGame->mWon);
    std::vector<int> counts;
    for (const StackRef& stack : Globals::gTable->mStacks)
        counts.push_back(stack->GetNumCards(3));
    EXPECT_EQ(c.check(counts), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Animations, TerminationDuringAnimation,
    ::testing::Values(
        // Free Cell: foundations 0-3. The sweep stopped after the slide the
        // signal cut short.
        AnimationCase{"autoplay", "Free Cell",
                      [](const std::vector<int>& n) {
                          const int played = Sum(n, 0, 3);
                          return played >= 1 && played < 52 ? QString() : QStringLiteral("%1 cards played").arg(played);
                      }},
        // Spider: columns 0-9, stock 10. The whole row was dealt.
        AnimationCase{"row", "Spider",
                      [](const std::vector<int>& n) {
                          return n[10] == 40 && Sum(n, 0, 9) == 64
                                     ? QString()
                                     : QStringLiteral("stock %1, columns %2").arg(n[10]).arg(Sum(n, 0, 9));
                      }},
        // Klondike Deal 1: stock 11, waste 12. The card reached the waste.
        AnimationCase{"slide", "Klondike Deal 1",
                      [](const std::vector<int>& n) {
                          return n[11] == 23 && n[12] == 1 ? QString()
                                                           : QStringLiteral("stock %1, waste %2").arg(n[11]).arg(n[12]);
                      }}),
    [](const ::testing::TestParamInfo<AnimationCase>& info) { return std::string(info.param.kind); });

} // namespace
