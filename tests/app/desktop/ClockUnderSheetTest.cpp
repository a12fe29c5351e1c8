// The game's clock while a question about the game is up on the play window,
// on a desktop: the window manager minimises the play window and brings it
// back under the question, and the clock still stands until the question is
// answered.

#include "DesktopProgram.h"

#include "engine/GameClass.h"
#include "engine/GameTimerClass.h"
#include "engine/TableClass.h"
#include "support/WaitUntil.h"

namespace {

using ClockUnderSheet = DesktopTest::Fixture;

bool ClockRuns()
{
    return Globals::gTable && Globals::gTable->mCurrentGame && Globals::gTable->mCurrentGame->mTimer->IsRunning();
}

TEST_F(ClockUnderSheet, RestoringTheWindowUnderTheNewGameQuestionLeavesTheClockStanding)
{
    PlayWindow* play = AFreeCellGameInProgress();
    ASSERT_NE(play, nullptr) << "no game in progress in front";
    ASSERT_TRUE(ClockRuns());

    bool standsUnderTheQuestion = false;
    bool minimised = false;
    bool restored = false;
    bool standsAfterTheRestore = false;
    const bool shown = WithSheet([] { Globals::gTable->NewGame(QStringLiteral("Klondike Deal 1"), 9); },
                                 [&](QWidget*) {
                                     standsUnderTheQuestion = !ClockRuns();
                                     const QString id = QString::number(DesktopTest::Id(play));
                                     minimised = Run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), id})
                                                 && WaitUntil([play] { return play->isMinimized(); });
                                     restored = Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), id})
                                                && WaitUntil([play] { return !play->isMinimized(); });
                                     X11Properties::Settle(100);
                                     standsAfterTheRestore = !ClockRuns();
                                 });
    ASSERT_TRUE(shown) << "no question about the game in progress";
    EXPECT_TRUE(standsUnderTheQuestion);
    ASSERT_TRUE(minimised) << "the window manager did not minimise the play window";
    ASSERT_TRUE(restored) << "the window manager did not bring the play window back";
    EXPECT_TRUE(standsAfterTheRestore) << "restoring the window started the clock under the question";

    // Cancelled: the game goes on, and so does its clock.
    ASSERT_NE(Globals::gTable, nullptr);
    EXPECT_EQ(Globals::gTable->mCurrentGame->mName, QStringLiteral("Free Cell"));
    EXPECT_TRUE(ClockRuns());
}

} // namespace
