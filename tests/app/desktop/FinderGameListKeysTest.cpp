// The game finder's "Game:" list with the keyboard on a desktop, the keys
// typed through the X server: the list has the keyboard whenever the finder
// comes up, the arrow keys choose and Return plays; Return in the open list
// chooses the game as a click does, and deals nothing.

#include "DesktopProgram.h"

#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "windows/finder/GameFinderWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QSet>

namespace {

using FinderGameListKeys = DesktopTest::Fixture;

// Notes every key the program is given back (released), whichever window
// has the keyboard then. The X server sends a key's release after its press:
// once the release has come, the program has handled the whole key stroke.
class KeyReleases : public QObject
{
public:
    KeyReleases() { qApp->installEventFilter(this); }
    ~KeyReleases() override { qApp->removeEventFilter(this); }
    bool Came(int key) const { return mKeys.contains(key); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease)
            mKeys.insert(static_cast<QKeyEvent*>(event)->key());
        return false;
    }

private:
    QSet<int> mKeys;
};

// Nothing is clicked: the finder as the program opens, after the play
// window is closed, and brought up with Ctrl+F from the play window, each
// time takes the arrow keys in its game list and plays with Return.
TEST_F(FinderGameListKeys, TheListHasTheKeyboardWheneverTheFinderComesUp)
{
    GameFinderWindow* finder = FinderInFront();
    ASSERT_NE(finder, nullptr) << "the finder is not in front";
    const auto dealt = [](const char* game) {
        return WaitUntil(
            [game] {
                return Globals::gTable && Globals::gTable->mCurrentGame
                       && Globals::gTable->mCurrentGame->mName == QLatin1String(game);
            },
            3000);
    };

    const struct
    {
        const char* how;
        QStringList before; // what brings the finder up
        QStringList keys;
        const char* played;
    } comings[] = {
        {"as the program opens", {}, {"Down", "Down", "Return"}, "Free Cell"},
        {"after the play window closes", {"ctrl+w"}, {"Up", "Return"}, "Klondike Deal 3"},
        {"with Ctrl+F from the play window", {"ctrl+f"}, {"Down", "Down", "Return"}, "Spider"},
    };
    for (const auto& coming : comings) {
        SCOPED_TRACE(coming.how);
        if (!coming.before.isEmpty()) {
            PlayWindow* play = Globals::PlayWindowObject();
            ASSERT_NE(play, nullptr);
            ASSERT_TRUE(WaitUntil([play] { return play->isActiveWindow(); }, 3000))
                << "the play window is not in front";
            ASSERT_TRUE(Type(coming.before));
        }
        ASSERT_TRUE(WaitUntil([finder] { return finder->isActiveWindow(); }, 3000)) << "the finder did not come up";
        EXPECT_TRUE(finder->GamesListPopupMenu->hasFocus());
        ASSERT_TRUE(Type(coming.keys));
        EXPECT_TRUE(dealt(coming.played)) << "Return did not play " << coming.played;
    }
}

TEST_F(FinderGameListKeys, ReturnInTheOpenListChoosesAndReturnAfterwardsPlays)
{
    GameFinderWindow* finder = FinderInFront();
    ASSERT_NE(finder, nullptr) << "the finder is not in front";
    QComboBox* list = finder->GamesListPopupMenu;
    ASSERT_EQ(list->currentText(), QStringLiteral("Klondike Deal 1"));

    const struct
    {
        const char* key;
        Qt::Key qtKey;
        const char* chosen;
    } keys[] = {{"Return", Qt::Key_Return, "Klondike Deal 3"}, {"KP_Enter", Qt::Key_Enter, "Free Cell"}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.key);
        list->setFocus();
        list->showPopup();
        QWidget* popup = list->view()->window();
        ASSERT_TRUE(WaitUntil([&] { return popup->isVisible() && list->view()->hasFocus(); }, 3000));
        const KeyReleases released;
        ASSERT_TRUE(Type({QStringLiteral("Down"), QLatin1String(key.key)}));
        ASSERT_TRUE(WaitUntil([&] { return !popup->isVisible(); }, 3000));
        // The key stroke is over, and what it posted has run: a deal it made
        // would be there now.
        ASSERT_TRUE(WaitUntil([&] { return released.Came(key.qtKey); }, 3000)) << "the key was never let go";
        ASSERT_TRUE(UntilPostedDelivered());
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
