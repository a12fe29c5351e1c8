// The menus from the keyboard on a desktop, the keys typed through the X
// server: the Escape that closes a menu opened with Alt and its letter
// leaves the menu bar too, the keyboard back on the control that had it, so
// that the next Escape is the window's (it closes Preferences) and the next
// arrow the control's (the finder's game list).

#include "DesktopProgram.h"

#include "platform/MenuNames.h"
#include "windows/aux/AuxGlobals.h"
#include "windows/aux/PrefsWindow.h"

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>

namespace {

class MenuKeys : public DesktopTest::Fixture
{
public:
    // Types a key that closes the open menu (Escape, an item's letter) and
    // waits until it has, and what the program posted meanwhile has run.
    static bool TypeToCloseTheMenu(const QString& key)
    {
        return Type({key}) && WaitUntil([] { return QApplication::activePopupWidget() == nullptr; }, 3000)
               && UntilPostedDelivered();
    }

    // Alt and the menu's letter; true once that menu is open.
    static bool OpenMenu(const QString& letter, QLatin1StringView menu)
    {
        QMenu* open = MainMenuBar::Instance()->Child(menu)->Menu();
        return Type({QStringLiteral("alt+") + letter})
               && WaitUntil([open] { return QApplication::activePopupWidget() == open; }, 3000);
    }

    // Preferences brought up with Ctrl+, from the finder in front; null
    // when it did not come up in front.
    static PrefsWindow* PrefsFromTheFinder(GameFinderWindow* finder)
    {
        if (!Front(finder) || !Type({QStringLiteral("ctrl+comma")}))
            return nullptr;
        if (!WaitUntil([] { return Globals::gPrefsWindow && Globals::gPrefsWindow->isActiveWindow(); }, 3000))
            return nullptr;
        return Globals::gPrefsWindow;
    }

    // Whether a title of the window's menu bar is highlighted.
    static bool TitleHighlighted(QWidget* window)
    {
        const QMenuBar* bar = window->findChild<QMenuBar*>();
        return bar && bar->activeAction();
    }
};

// Preferences opens with "Save games:" holding the keyboard. Each menu
// opened with Alt and its letter, one or several in turn, closes on Escape
// with the keyboard back on "Save games:"; the next Escape closes the window.
TEST_F(MenuKeys, TheEscapeThatClosesAMenuGivesTheKeyboardBackAndTheNextClosesPreferences)
{
    GameFinderWindow* finder = FinderInFront();
    ASSERT_NE(finder, nullptr) << "the finder is not in front";
    const struct
    {
        const char* what;
        std::vector<std::pair<QString, QLatin1StringView>> menus;
    } openings[] = {
        {"Game", {{"g", MenuNames::kGameMenu}}},
        {"Game, then Edit", {{"g", MenuNames::kGameMenu}, {"e", MenuNames::kEditMenu}}},
        {"Help, Window, then Help again",
         {{"h", MenuNames::kHelpMenu}, {"w", MenuNames::kWindowMenu}, {"h", MenuNames::kHelpMenu}}},
    };
    for (const auto& opening : openings) {
        SCOPED_TRACE(opening.what);
        const QPointer<PrefsWindow> prefs = PrefsFromTheFinder(finder);
        ASSERT_NE(prefs, nullptr) << "Ctrl+, did not bring Preferences up in front";
        QComboBox* saveGames = prefs->SaveGamesPopupMenu;
        ASSERT_TRUE(saveGames->hasFocus());
        for (const auto& [letter, menu] : opening.menus) {
            SCOPED_TRACE(QString(menu).toStdString());
            ASSERT_TRUE(OpenMenu(letter, menu)) << "Alt+" << letter.toStdString() << " opened no menu";
            ASSERT_TRUE(TypeToCloseTheMenu(QStringLiteral("Escape"))) << "Escape left the menu open";
            ASSERT_TRUE(prefs) << "the Escape that closed the menu closed the window";
            EXPECT_TRUE(saveGames->hasFocus()) << "the keyboard is not back on \"Save games:\"";
            EXPECT_FALSE(TitleHighlighted(prefs)) << "a title of the menu bar is still highlighted";
        }
        ASSERT_TRUE(Type({QStringLiteral("Escape")}));
        EXPECT_TRUE(WaitUntil([&] { return !prefs; }, 3000)) << "Escape did not close Preferences";
        if (prefs)
            prefs->close();
    }
}

// An item chosen from a menu opened from the keyboard after another was
// closed by Escape (Game › Preferences…, in Preferences) leaves the keyboard
// on the window's control as well.
TEST_F(MenuKeys, AnItemChosenAfterAMenuClosedByEscapeLeavesTheKeyboardWithTheWindow)
{
    GameFinderWindow* finder = FinderInFront();
    ASSERT_NE(finder, nullptr) << "the finder is not in front";
    const QPointer<PrefsWindow> prefs = PrefsFromTheFinder(finder);
    ASSERT_NE(prefs, nullptr) << "Ctrl+, did not bring Preferences up in front";
    ASSERT_TRUE(OpenMenu(QStringLiteral("e"), MenuNames::kEditMenu));
    ASSERT_TRUE(TypeToCloseTheMenu(QStringLiteral("Escape")));
    ASSERT_TRUE(OpenMenu(QStringLiteral("g"), MenuNames::kGameMenu));
    ASSERT_TRUE(TypeToCloseTheMenu(QStringLiteral("e"))) << "the item was not chosen"; // Preferences…
    ASSERT_TRUE(prefs);
    EXPECT_TRUE(prefs->SaveGamesPopupMenu->hasFocus()) << "the menu bar kept the keyboard";
    ASSERT_TRUE(Type({QStringLiteral("Escape")}));
    EXPECT_TRUE(WaitUntil([&] { return !prefs; }, 3000)) << "Escape did not close Preferences";
}

// In the finder the game list has the keyboard back once Escape has closed
// the menu: the next Down chooses the next game and Return plays it.
TEST_F(MenuKeys, TheFindersListHasTheKeyboardBackOnceEscapeClosedTheMenu)
{
    GameFinderWindow* finder = FinderInFront();
    ASSERT_NE(finder, nullptr) << "the finder is not in front";
    ASSERT_TRUE(finder->GamesListPopupMenu->hasFocus());
    for (const auto& [letter, menu] : {std::pair{"g", MenuNames::kGameMenu}, std::pair{"v", MenuNames::kViewMenu}}) {
        SCOPED_TRACE(QString(menu).toStdString());
        ASSERT_TRUE(OpenMenu(QLatin1String(letter), menu));
        ASSERT_TRUE(TypeToCloseTheMenu(QStringLiteral("Escape"))) << "Escape left the menu open";
        ASSERT_TRUE(finder->GamesListPopupMenu->hasFocus()) << "the keyboard is not back on the game list";
        EXPECT_FALSE(TitleHighlighted(finder));
    }
    ASSERT_TRUE(Type({QStringLiteral("Down"), QStringLiteral("Return")}));
    EXPECT_TRUE(WaitUntil(
        [] {
            return Globals::gTable && Globals::gTable->mCurrentGame
                   && Globals::gTable->mCurrentGame->mName == QLatin1String("Klondike Deal 3");
        },
        3000))
        << "Down and Return did not play the next game";
}

} // namespace
