// A game whose first move is a contextual click or a double-click that plays
// an ace to its foundation: the move starts the game, so closing the window
// or dealing again settles it as the preferences say, the way a game
// started by a drag is settled.

#include "PlayWindowFixture.h"

namespace {

// The foundations of Free Cell and the Klondike games are stacks 0..3; the
// columns follow from 4 (eight in Free Cell, seven in Klondike).
constexpr int kFirstFoundation = 0;

enum class Gesture { Contextual, DoubleClick };

struct AceDeal
{
    const char* name;
    int deal; // a deal with an ace on top of a column
    int columns;
};

const AceDeal kDeals[] = {
    {"Free Cell", 3, 8},
    {"Klondike Deal 1", 3, 7},
};

class ContextualPlay : public PlayTest::Fixture
{
protected:
    // The first column whose top card is an ace, or -1.
    static int ColumnWithAce(const AceDeal& game)
    {
        for (int id = PlayTest::kFirstColumn; id < PlayTest::kFirstColumn + game.columns; ++id) {
            if (TopName(id).startsWith(QLatin1Char('A')))
                return id;
        }
        return -1;
    }

    // A fresh deal, then the ace sent home by the gesture as a player makes
    // it: the right button pressed and released, or two clicks whose second
    // comes as Qt's double-click event.
    void PlayAceHome(const AceDeal& game, Gesture gesture)
    {
        ASSERT_NE(Open(QLatin1String(game.name), game.deal), nullptr);
        const int column = ColumnWithAce(game);
        ASSERT_GE(column, 0) << "deal " << game.deal << " of " << game.name << " has no ace on a column";
        ASSERT_FALSE(Game()->mStarted);
        const int cards = CardCount(column);
        const QPoint ace = TopCardPoint(column);
        if (gesture == Gesture::Contextual) {
            SendMouse(QEvent::MouseButtonPress, ace, Qt::RightButton, Qt::RightButton);
            SendMouse(QEvent::MouseButtonRelease, ace, Qt::RightButton, Qt::NoButton);
        } else {
            Press(ace);
            Release(ace);
            SendMouse(QEvent::MouseButtonDblClick, ace, Qt::LeftButton, Qt::LeftButton);
            Release(ace);
        }
        Settle();
        ASSERT_EQ(CardCount(column), cards - 1) << "the ace stayed on its column";
        int home = 0;
        for (int id = kFirstFoundation; id < kFirstFoundation + 4; ++id)
            home += CardCount(id);
        ASSERT_EQ(home, 1);
        EXPECT_EQ(Game()->mMoves->mNumMoves, 1);
    }
};

const char* GestureName(Gesture gesture)
{
    return gesture == Gesture::Contextual ? "contextual click" : "double-click";
}

TEST_F(ContextualPlay, TheMoveStartsTheClockAndClosingSettlesTheGame)
{
    const struct
    {
        int saveGames; // 0 Always, 1 Never
        bool saved;
        int counted;
    } closings[] = {{0, true, 0}, {1, false, 1}};

    for (const AceDeal& game : kDeals) {
        for (const Gesture gesture : {Gesture::Contextual, Gesture::DoubleClick}) {
            for (const auto& closing : closings) {
                SCOPED_TRACE(QStringLiteral("%1, %2, SaveGames %3")
                                 .arg(QLatin1String(game.name), QLatin1String(GestureName(gesture)))
                                 .arg(closing.saveGames)
                                 .toStdString());
                const QString name = QLatin1String(game.name);
                Database().ClearStats(name);
                Database().ClearSaveGame(name);
                Prefs().SetSaveGames(closing.saveGames);
                mSheets.clear();

                ASSERT_NO_FATAL_FAILURE(PlayAceHome(game, gesture));
                EXPECT_TRUE(Game()->mStarted);
                EXPECT_TRUE(Game()->mTimer->IsRunning());
                EXPECT_TRUE(Game()->IsInProgress());

                PlayWindow* window = Window();
                ASSERT_NE(window, nullptr);
                EXPECT_TRUE(window->close());
                Settle();
                EXPECT_TRUE(mSheets.empty());
                EXPECT_EQ(Globals::gPlayWindow, nullptr);
                EXPECT_EQ(HasSavedGame(name), closing.saved);
                EXPECT_EQ(Database().GetStats(name).Value().mTotal, closing.counted);
                Database().ClearSaveGame(name);
            }
        }
    }
}

TEST_F(ContextualPlay, ANewDealAsksAboutTheGameTheClickStarted)
{
    for (const AceDeal& game : kDeals) {
        const QString name = QLatin1String(game.name);
        const struct
        {
            QString next; // the game dealt next
            QString question;
            Platform::MessageAnswer answer; // the one that gives the game up
        } deals[] = {
            {name, QStringLiteral("Are you sure you want to play a new game of %1?").arg(name),
             Platform::MessageAnswer::Action},
            {QStringLiteral("Spider"),
             QStringLiteral("Do you want to save %1 before starting a different game?").arg(name),
             Platform::MessageAnswer::Alternate},
        };
        for (const auto& deal : deals) {
            SCOPED_TRACE(QStringLiteral("%1, then %2").arg(name, deal.next).toStdString());
            Database().ClearStats(name);
            Prefs().SetConfirmNewGame(true);
            Prefs().SetSaveGames(2); // Ask me
            ASSERT_NO_FATAL_FAILURE(PlayAceHome(game, Gesture::Contextual));
            mSheets.clear();

            AnswerSheets({deal.answer});
            Table()->NewGame(deal.next, 0);
            Settle();
            ASSERT_EQ(mSheets.size(), 1u);
            EXPECT_EQ(mSheets[0].message, deal.question);
            EXPECT_EQ(Database().GetStats(name).Value().mTotal, 1);
            EXPECT_FALSE(HasSavedGame(name));
            EXPECT_FALSE(Game()->mStarted);
            Window()->close();
            Settle();
        }
    }
}

} // namespace
