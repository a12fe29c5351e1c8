// The keys while a question is up on the play window, on a desktop: the
// player clicks the table under it, and the window manager makes the play
// window active. The question still takes Return and Escape. Alt and a
// button's letter, typed through the X server, press that button.

#include "DesktopProgram.h"

#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "support/WaitUntil.h"

namespace {

using SheetKeys = DesktopTest::Fixture;

TEST_F(SheetKeys, AClickOnTheTableUnderAQuestionLeavesItsKeysWithTheQuestion)
{
    PlayWindow* play = AFreeCellGameInProgress();
    ASSERT_NE(play, nullptr) << "no game in progress in front";

    int clicked = 0;
    bool answeredByEscape = false;
    const bool shown = WithSheet([] { Globals::gTable->NewGame(QStringLiteral("Klondike Deal 1"), 9); },
                                 [&](QWidget* sheet) {
                                     // Low on the table, clear of the question, clicked a few
                                     // times as a player trying the table does.
                                     const QPoint table = play->mapToGlobal(QPoint(30, play->height() - 80));
                                     const QStringList click = {QStringLiteral("mousemove"), QString::number(table.x()),
                                                                QString::number(table.y()), QStringLiteral("click"),
                                                                QStringLiteral("1")};
                                     for (int i = 0; i < 3; ++i) {
                                         clicked += Run(QStringLiteral("xdotool"), click) ? 1 : 0;
                                         X11Properties::Settle(200);
                                     }
                                     Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
                                     answeredByEscape = WaitUntil([sheet] { return !sheet->isVisible(); }, 3000);
                                 });
    ASSERT_TRUE(shown) << "no question about the game in progress";
    ASSERT_EQ(clicked, 3) << "xdotool could not click the table";
    EXPECT_TRUE(answeredByEscape) << "the question lost its keys to the window under it";

    // Escape is Cancel: the game goes on.
    ASSERT_NE(Globals::gTable, nullptr);
    EXPECT_EQ(Globals::gTable->mCurrentGame->mName, QStringLiteral("Free Cell"));
}

// The question as the window closes, answered with Alt and a button's
// letter: Alt+L loses the game (nothing saved), Alt+S saves it; the window
// closes either way. Alt+C keeps the game and the window.
TEST_F(SheetKeys, AltAndAButtonsLetterAnswerTheQuestion)
{
    const struct
    {
        const char* keys;
        bool saved, closed;
    } answers[] = {{"alt+l", false, true}, {"alt+s", true, true}, {"alt+c", false, false}};
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.keys);
        TearDown();
        SetUp();
        const QPointer<PlayWindow> play = AFreeCellGameInProgress();
        ASSERT_NE(play, nullptr) << "no game in progress in front";
        bool typed = false, answered = false;
        const bool shown = WithSheet([play] { play->close(); },
                                     [&](QWidget* sheet) {
                                         typed = Type({QLatin1String(answer.keys)});
                                         answered = WaitUntil([sheet] { return !sheet->isVisible(); }, 3000);
                                     });
        ASSERT_TRUE(shown) << "no question as the window closed";
        ASSERT_TRUE(typed) << "xdotool could not type";
        EXPECT_TRUE(answered) << "the letter answered nothing";
        ASSERT_TRUE(UntilPostedDelivered());
        EXPECT_EQ(!play || !play->isVisible(), answer.closed);
        ASSERT_NE(Globals::gPrefsDatabase, nullptr);
        EXPECT_EQ(Globals::gPrefsDatabase->GetSaveGame(QStringLiteral("Free Cell")).ValueOr(std::nullopt).has_value(),
                  answer.saved);
    }
}

} // namespace
