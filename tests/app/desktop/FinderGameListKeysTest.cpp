// The game finder's "Game:" list with the keyboard on a desktop, the keys
// typed through the X server: Return in the open list chooses the game as a
// click does, and deals nothing; Return with the list closed plays.

#include "DesktopProgram.h"

#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "windows/finder/GameFinderWindow.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace {

using FinderGameListKeys = DesktopTest::Fixture;

// Types keys into the window that has the keyboard, as the player does.
bool Type(const QStringList& keys)
{
    return DesktopTest::Fixture::Run(QStringLiteral("xdotool"),
                                     QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")}
                                         + keys);
}

TEST_F(FinderGameListKeys, ReturnInTheOpenListChoosesAndReturnAfterwardsPlays)
{
    Prepare({{QStringLiteral("RanOnce"), QStringLiteral("Yes")},
             {QStringLiteral("CurrentGame"), QStringLiteral("Klondike Deal 1")}});
    ASSERT_EQ(Open(), 0);
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    ASSERT_NE(finder, nullptr);
    ASSERT_TRUE(Front(finder));
    QComboBox* list = finder->GamesListPopupMenu;
    ASSERT_EQ(list->currentText(), QStringLiteral("Klondike Deal 1"));

    const struct
    {
        const char* key;
        const char* chosen;
    } keys[] = {{"Return", "Klondike Deal 3"}, {"KP_Enter", "Free Cell"}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.key);
        list->setFocus();
        list->showPopup();
        QWidget* popup = list->view()->window();
        ASSERT_TRUE(WaitUntil([&] { return popup->isVisible() && list->view()->hasFocus(); }, 3000));
        ASSERT_TRUE(Type({QStringLiteral("Down"), QLatin1String(key.key)}));
        ASSERT_TRUE(WaitUntil([&] { return !popup->isVisible(); }, 3000));
        X11Properties::Settle(100);
        EXPECT_EQ(Globals::PlayWindowObject(), nullptr) << "the list's Return dealt a game";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(finder->SelectedGame(), QLatin1String(key.chosen));
    }

    // With the list closed, Return is the Play button.
    ASSERT_TRUE(Front(finder));
    list->setFocus();
    ASSERT_TRUE(Type({QStringLiteral("Return")}));
    ASSERT_TRUE(WaitUntil([] { return Globals::gTable && Globals::gTable->mCurrentGame; }, 3000));
    EXPECT_EQ(Globals::gTable->mCurrentGame->mName, QStringLiteral("Free Cell"));
}

} // namespace
